#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times the window's start action on a 1 GiB file against zeltra-cli on the
# same file, and measures the longest gap between two turns of the window's
# event loop during the run.
#
#   bench/window_run.sh [ORDNER]
#
# ORDNER holds the test files (default /dev/shm; it needs about 3 GiB free).
# Environment: ZELTRA_BUILD (build folder, default build; bench_window_run
# and zeltra-cli are built there when missing), ZELTRA_BENCH_MIB (file size,
# default 1024), ZELTRA_BENCH_RUNS (timed runs of each, default 5).
# Exit status 0 when every target is met, 1 otherwise.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
# shellcheck source=lib.sh
. "$here/lib.sh"
folder="${1:-/dev/shm}"
build="${ZELTRA_BUILD:-$root/build}"
size_mib="${ZELTRA_BENCH_MIB:-1024}"
runs="${ZELTRA_BENCH_RUNS:-5}"

# Targets: the window's run at most 1.10 times zeltra-cli's; no gap between
# two turns of the event loop of 100 ms or more.
max_ratio=1.10
max_gap_ms=100

require_tools hyperfine
cmake --build "$build" --target bench_window_run zeltra-cli >/dev/null
driver="$build/bench_window_run"
cli="$build/zeltra-cli"

make_work "$folder"
src="$work/quelle.bin"
echo "Erzeuge $size_mib MiB Zufallsdaten in $work ..."
head -c "$((size_mib * 1024 * 1024))" /dev/urandom >"$src"
cat "$src" >/dev/null

csv="$work/cli.csv"
hyperfine -N --warmup 1 --runs "$runs" --export-csv "$csv" \
  --prepare "rm -f $work/cli.zlt" -n zeltra-cli "$cli $src $work/cli.zlt" >&2
cli_s="$(median "$csv" zeltra-cli)"
rm -f "$work/cli.zlt"

# The driver removes the window's target (quelle.zlt) before each run.
result="$(XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$work}" QT_QPA_PLATFORM=offscreen "$driver" "$src" "$runs" | tail -n 1)"
window_s="$(sed -n 's/.*median_s=\([0-9.]*\).*/\1/p' <<<"$result")"
gap_ms="$(sed -n 's/.*longest_gap_ms=\([0-9.]*\).*/\1/p' <<<"$result")"
turns="$(sed -n 's/.*turns=\([0-9]*\).*/\1/p' <<<"$result")"


echo
echo "Mediane ($size_mib MiB, $runs Läufe): Fenster ${window_s}s, zeltra-cli ${cli_s}s"
echo "Längste Lücke zwischen zwei Runden der Ereignisschleife: ${gap_ms} ms ($turns Runden)"
echo
echo "Ziele:"
verdict "$(awk "BEGIN { printf \"Fenster %.3f × zeltra-cli (höchstens $max_ratio)\", $window_s / $cli_s }")" \
  "$window_s <= $max_ratio * $cli_s"
verdict "Längste Lücke $gap_ms ms (unter $max_gap_ms ms)" "$gap_ms < $max_gap_ms"
exit "$failed"
