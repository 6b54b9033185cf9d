#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times how long zeltra-cli takes to end after SIGINT (Strg+C) while its
# standard output is a pipe that nobody reads: the write waiting for room
# must end at the signal, not when the reader ends. Two roads, each several
# rounds: a source file to standard output (the chunks move on two threads)
# and standard input to standard output (one writer thread).
#
#   bench/stalled_pipe.sh [ORDNER]
#
# ORDNER holds the source (default /tmp). Environment: ZELTRA_CLI (program
# to time, default build/zeltra-cli, built when missing), ZELTRA_BENCH_RUNS
# (rounds per road, default 10).
# Exit status 0 when every round ends by SIGINT within one second, 1
# otherwise.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
# shellcheck source=lib.sh
. "$here/lib.sh"
folder="${1:-/tmp}"
runs="${ZELTRA_BENCH_RUNS:-10}"
max_seconds=1

cli="$(zeltra_cli "$root")"
make_work "$folder"

src="$work/quelle.bin"
head -c "$((64 * 1024 * 1024))" /dev/urandom >"$src"
mkfifo "$work/rohr"

# stalled ARGS...: one round; appends the milliseconds from SIGINT to the end to
# $work/zeiten and fails unless the program ended by SIGINT (status 130).
# Not in a command substitution: its subshell would have no job control.
stalled() {
  # A reader that holds the pipe open and never reads.
  sleep 600 <"$work/rohr" &
  local reader=$!
  "$@" >"$work/rohr" 2>/dev/null &
  local writer=$!
  # Long enough for 64 KiB to fill the pipe; the run then waits for room.
  sleep 1
  local start end status=0
  start="$(date +%s.%N)"
  kill -INT "$writer"
  # A round that has not ended after ten seconds is ended by force. (No
  # background watchdog: a subshell killed before it runs its command would
  # run the script's cleanup.)
  local looks=0
  while kill -0 "$writer" 2>/dev/null && ((looks < 1000)); do
    sleep 0.01
    looks=$((looks + 1))
  done
  kill -KILL "$writer" 2>/dev/null || true
  wait "$writer" || status=$?
  end="$(date +%s.%N)"
  kill "$reader" 2>/dev/null || true
  wait "$reader" 2>/dev/null || true
  [ "$status" = 130 ] || { echo "Status $status statt 130 (SIGINT)" >&2; return 1; }
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f\n", (e - s) * 1000 }' >>"$work/zeiten"
}

for road in datei eingabe; do
  : >"$work/zeiten"
  # Job control for the rounds: a background job then keeps SIGINT as a job
  # of a terminal has it (without it a script's background job ignores
  # SIGINT).
  set -m
  for ((i = 0; i < runs; i++)); do
    if [ "$road" = datei ]; then
      stalled "$cli" -q "$src" -
    else
      stalled "$cli" -q -e - - <"$src"
    fi
  done
  set +m
  read -r median_ms min_ms max_ms <<<"$(stats "$work/zeiten")"
  echo "  $road -> Standardausgabe: Median $median_ms ms, $min_ms bis $max_ms ms ($runs Runden)"
  verdict "$road: Ende nach SIGINT innerhalb von $max_seconds s" "$max_ms <= $max_seconds * 1000"
done
exit "$failed"
