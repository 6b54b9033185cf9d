#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times how long the window program takes to end when the end comes during
# a long run: the end of the session (SIGTERM) and a click on "Ausschalten".
#
#   bench/end_during_run.sh [LÄUFE]
#
# Starts an X server of its own (Xvfb, no window manager) and there, LÄUFE
# times for each road (default 10), the real zeltra with a sparse 4 GiB
# source on its command line. xdotool clicks the start button; once the run
# reads the source (seen in /proc/PID/fd), the script takes the monotonic
# clock and sends SIGTERM, or runs the xdotool call that clicks
# "Ausschalten" (its start-up, some milliseconds, counts), and waits for the
# program to end. Each run must end with its status (143 after SIGTERM, 0
# after "Ausschalten") and leave nothing but the source. Environment:
# ZELTRA_BUILD (build folder, default build; zeltra is built there).
# Exit status 0 when the median of each road is under a second, 1
# otherwise, 2 when a tool is missing.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
# shellcheck source=lib.sh
. "$here/lib.sh"
runs="${1:-10}"
build="${ZELTRA_BUILD:-$root/build}"
# A person who ends the program waits for it; this is what they may wait.
max_ms=1000
# The client area as designed, in pixels, and the centres of the start
# button and of "Ausschalten" in it; the menu bar lies above it.
client_width=469
client_height=328
start_xy="104 244"
ausschalten_xy="396 28"

if ! [[ "$runs" =~ ^[0-9]+$ ]] || [ "$runs" -lt 1 ]; then
  echo "Mindestens 1 Lauf, nicht »$runs«." >&2
  exit 2
fi
require_tools Xvfb xdotool cmake
cmake --build "$build" --target zeltra >/dev/null

make_work "${TMPDIR:-/tmp}"
xvfb_pid=""
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
start_xvfb
mkdir -m 700 "$work/runtime" "$work/files"
source="$work/files/gross.bin"
truncate -s 4G "$source"

run_env=(env -u QT_QPA_PLATFORM -u XDG_CURRENT_DESKTOP DISPLAY="$display" XDG_RUNTIME_DIR="$work/runtime"
  LANG=C.UTF-8)

# point WINDOW X Y: the window's own coordinates of the designed point X Y.
point() {
  local WIDTH HEIGHT
  eval "$("${run_env[@]}" xdotool getwindowgeometry --shell "$1" | grep -E '^(WIDTH|HEIGHT)=')"
  awk -v w="$WIDTH" -v h="$HEIGHT" -v cw="$client_width" -v ch="$client_height" -v x="$2" -v y="$3" \
    'BEGIN { s = w / cw; menu = int(h / s + 0.5) - ch; printf "%d %d", int(x * s + 0.5), int((menu + y) * s + 0.5) }'
}

# reading PID: true once the process has the source open.
reading() {
  local fd
  for fd in /proc/"$1"/fd/*; do
    [ "$(readlink "$fd" 2>/dev/null)" = "$source" ] && return 0
  done
  return 1
}

# one ROAD: the milliseconds from the end asked for until the program ended.
one() {
  "${run_env[@]}" "$build/zeltra" "$source" >"$work/zeltra.log" 2>&1 &
  local pid=$! window x y end_x end_y t0 t1 status
  window=$("${run_env[@]}" timeout 30 xdotool search --sync --onlyvisible --name '^Zeltra$' | head -n 1)
  [ -n "$window" ] || { echo "Das Fenster erschien nicht." >&2; kill "$pid"; return 1; }
  read -r x y <<<"$(point "$window" $start_xy)"
  read -r end_x end_y <<<"$(point "$window" $ausschalten_xy)"
  "${run_env[@]}" xdotool mousemove --window "$window" "$x" "$y" click 1
  for _ in $(seq 4000); do
    reading "$pid" && break
    sleep 0.005
  done
  reading "$pid" || { echo "Der Lauf begann nicht." >&2; kill "$pid"; return 1; }
  t0=$(date +%s%N)
  if [ "$1" = SIGTERM ]; then
    kill -TERM "$pid"
  else
    "${run_env[@]}" xdotool mousemove --window "$window" "$end_x" "$end_y" click 1
  fi
  status=0
  wait "$pid" || status=$?
  t1=$(date +%s%N)
  # Ended by SIGTERM, zeltra tells it by its status: 128 + 15.
  expected=0
  [ "$1" = SIGTERM ] && expected=143
  [ "$status" -eq "$expected" ] || {
    echo "zeltra endete mit Status $status statt $expected:" >&2
    cat "$work/zeltra.log" >&2
    return 1
  }
  [ "$(ls -A "$work/files")" = gross.bin ] || { echo "Reste des Laufs: $(ls -A "$work/files")" >&2; return 1; }
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", (b - a) / 1e6 }'
}

echo "Ende während eines Laufs auf Xvfb $display, $runs Läufe je Weg ..."
for road in SIGTERM Ausschalten; do
  : >"$work/$road.ms"
  for i in $(seq "$runs"); do
    ms="$(one "$road")"
    printf '  %-11s Lauf %2d: %7.1f ms\n' "$road" "$i" "$ms"
    echo "$ms" >>"$work/$road.ms"
  done
done

echo
echo "Ziele:"
for road in SIGTERM Ausschalten; do
  read -r med min max <<<"$(stats "$work/$road.ms")"
  verdict "$road: Median $med ms ($min–$max), unter $max_ms ms" "$med < $max_ms"
done
exit "$failed"
