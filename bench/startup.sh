#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times the window's start-up, from the launch of the program until its
# window is mapped, against a bare Qt window (bench_bare_window: one label in
# a QApplication) started the same way, in one run.
#
#   bench/startup.sh [PAARE]
#
# Starts an X server of its own (Xvfb, no window manager) on a free display,
# and there runs PAARE pairs (default 15, at least 7) after one pair to warm
# up, alternating which program goes first. Each is started by
# bench_map_watch with the xcb platform and the same small environment, each
# program with a fresh, empty HOME, XDG_CONFIG_HOME and XDG_CACHE_HOME of
# its own, so no settings left from an earlier run count.
# Environment: ZELTRA_BUILD (build folder, default build; zeltra,
# bench_bare_window and bench_map_watch are built there).
# Exit status 0 when the window is mapped within 1.10 times the median of
# the bare window, 1 otherwise, 2 when a tool is missing.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
# shellcheck source=lib.sh
. "$here/lib.sh"
pairs="${1:-15}"
build="${ZELTRA_BUILD:-$root/build}"
max_ratio=1.10

if ! [[ "$pairs" =~ ^[0-9]+$ ]] || [ "$pairs" -lt 7 ]; then
  echo "Mindestens 7 Paare, nicht »$pairs«." >&2
  exit 2
fi
require_tools Xvfb cmake
cmake --build "$build" --target zeltra bench_bare_window bench_map_watch >/dev/null
watch="$build/bench_map_watch"
if [ ! -x "$watch" ]; then
  echo "bench_map_watch fehlt (libxcb1-dev); bitte scripts/install-deps.sh ausführen." >&2
  exit 2
fi

make_work "${TMPDIR:-/tmp}"
xvfb_pid=""
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT

start_xvfb

mkdir -m 700 "$work/runtime"
# watch NAME PROGRAM: the milliseconds until PROGRAM's window is mapped,
# started in a fresh environment with the home folder of NAME.
watch() {
  local home="$work/home-$1"
  mkdir -p "$home"
  env -i PATH="$PATH" LANG="${LANG:-C.UTF-8}" DISPLAY="$display" QT_QPA_PLATFORM=xcb \
    XDG_RUNTIME_DIR="$work/runtime" HOME="$home" XDG_CONFIG_HOME="$home/.config" \
    XDG_CACHE_HOME="$home/.cache" XDG_DATA_HOME="$home/.local/share" \
    "$watch" "$2" | sed -n 's/^map_ms=//p'
}

echo "Fenster bis zur Anzeige auf Xvfb $display: zeltra und ein leeres Qt-Fenster, $pairs Paare abwechselnd ..."
watch zeltra "$build/zeltra" >/dev/null
watch bare "$build/bench_bare_window" >/dev/null
: >"$work/zeltra.ms"
: >"$work/bare.ms"
for i in $(seq "$pairs"); do
  if [ $((i % 2)) -eq 1 ]; then
    z="$(watch zeltra "$build/zeltra")"
    b="$(watch bare "$build/bench_bare_window")"
  else
    b="$(watch bare "$build/bench_bare_window")"
    z="$(watch zeltra "$build/zeltra")"
  fi
  if [ -z "$z" ] || [ -z "$b" ]; then
    echo "Ein Fenster ist nicht erschienen." >&2
    exit 1
  fi
  printf '  Paar %2d: zeltra %7.1f ms, leeres Fenster %7.1f ms\n' "$i" "$z" "$b"
  echo "$z" >>"$work/zeltra.ms"
  echo "$b" >>"$work/bare.ms"
done

read -r z_med z_min z_max <<<"$(stats "$work/zeltra.ms")"
read -r b_med b_min b_max <<<"$(stats "$work/bare.ms")"

echo
echo "Mediane ($pairs Paare): zeltra $z_med ms ($z_min–$z_max), leeres Fenster $b_med ms ($b_min–$b_max)"
echo
echo "Ziel:"
verdict "$(awk "BEGIN { printf \"zeltra %.3f × leeres Fenster (höchstens $max_ratio)\", $z_med / $b_med }")" \
  "$z_med <= $max_ratio * $b_med"
exit "$failed"
