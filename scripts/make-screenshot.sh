#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Photographs the real window for the README:
#   scripts/make-screenshot.sh [OUTPUT_PNG [ZELTRA]]
# OUTPUT_PNG defaults to docs/zeltra-fenster.png. Without ZELTRA the script
# installs what is missing and builds build/zeltra first, as run.sh does.
# The window runs on a virtual X display (Xvfb) with a plain source file
# named on its command line, and ImageMagick's import takes the picture.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
output="$(realpath -m "${1:-$here/docs/zeltra-fenster.png}")"
zeltra="${2:-}"

if [ -z "$zeltra" ]; then
  bash "$here/scripts/install-deps.sh" test
  cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$here/build" -j "$(nproc)" --target zeltra
  zeltra="$here/build/zeltra"
fi
zeltra="$(realpath "$zeltra")"

work=$(mktemp -d "${TMPDIR:-/tmp}/zeltra-screenshot.XXXXXX")
trap 'rm -rf "$work"' EXIT
printf 'Ein Brief.\n' > "$work/brief.txt"
mkdir -p "$work/runtime" "$(dirname "$output")"
chmod 700 "$work/runtime"

# Runs inside the virtual display, in the folder that holds brief.txt: start
# the window, wait until it is shown and painted, take it, end it.
cat > "$work/shoot.sh" <<'SHOOT'
set -euo pipefail
zeltra=$1 output=$2
"$zeltra" brief.txt &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Zeltra$' | head -n 1 || true)
if [ -z "$window" ]; then
  echo "Das Fenster Zeltra erschien nicht." >&2
  exit 1
fi
# The first paint follows the map: take pictures until one shows it, with
# 30 % of its pixels in the window's dark red (red 64, green 0, blue 0), for
# a minute at most. import without a window would wait for a mouse click; it
# has one, and a time limit all the same.
for _ in $(seq 120); do
  timeout 30 import -window "$window" "$output"
  red=$(convert "$output" -alpha off -fx 'r == 64/255 && g == 0 && b == 0' -format '%[fx:int(100 * mean)]' info:)
  [ "$red" -ge 30 ] && exit 0
  sleep 0.5
done
echo "Das Fenster Zeltra wurde nicht gezeichnet." >&2
exit 1
SHOOT

(cd "$work" && env -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$work/runtime" LANG=C.UTF-8 \
  xvfb-run --auto-servernum --server-args="-screen 0 800x600x24" \
  bash "$work/shoot.sh" "$zeltra" "$work/zeltra.png")
mv "$work/zeltra.png" "$output"
echo "Bildschirmfoto: $output"
