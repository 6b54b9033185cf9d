#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times the window's start action on a file against zeltra-cli on the same
# file, in alternating rounds, measures the longest gap between two turns of
# the window's event loop during the runs, and how long after the target got
# its name the start action returned (the button has its caption back by
# then).
#
#   bench/window_run.sh [ORDNER] [verschluesseln|entschluesseln]
#
# ORDNER holds the test files (default /dev/shm; encrypting needs about
# 3 times the file size free, decrypting 4 times). verschluesseln (the
# default) encrypts a file of random bytes; entschluesseln decrypts its zlt
# file, which is what every decryption in the window does before the
# person edits it.
# Each round times one run of zeltra-cli (hyperfine) and one of the window
# (bench_window_run, which times its start action itself), in turns first;
# one round runs untimed before. The load of other programs on the machine
# thus falls on both alike; the verdict takes the median of the ratios of
# the rounds.
# Then, to encrypt, the real program on an X server of its own (Xvfb,
# without a window manager): bench_ping_watch takes the window manager's
# place and pings the window every 20 ms (_NET_WM_PING, which the window
# answers from its event loop); xdotool clicks Start, and the longest wait
# for an answer from the click until the run has closed its source is the
# longest time the window could not react. With ZELTRA_BENCH_SYNC_DELAY_MS
# every fsync of the program waits that long first (strace injects the
# delay), as on a slow medium.
# Environment: ZELTRA_BUILD (build folder, default build; bench_window_run,
# bench_ping_watch, zeltra and zeltra-cli are built there when missing),
# ZELTRA_BENCH_MIB (file size, default 1024 to encrypt, 2048 to decrypt),
# ZELTRA_BENCH_RUNS (rounds, default 9), ZELTRA_BENCH_PROGRAM_RUNS (runs of
# the real program, default 3), ZELTRA_BENCH_SYNC_DELAY_MS (default 0).
# Exit status 0 when every target is met, 1 otherwise.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
# shellcheck source=lib.sh
. "$here/lib.sh"
folder="${1:-/dev/shm}"
direction="${2:-verschluesseln}"
case "$direction" in
  verschluesseln) default_mib=1024 ;;
  entschluesseln) default_mib=2048 ;;
  *)
    echo "Aufruf: $0 [ORDNER] [verschluesseln|entschluesseln]" >&2
    exit 2
    ;;
esac
build="${ZELTRA_BUILD:-$root/build}"
size_mib="${ZELTRA_BENCH_MIB:-$default_mib}"
runs="${ZELTRA_BENCH_RUNS:-9}"
program_runs="${ZELTRA_BENCH_PROGRAM_RUNS:-3}"
sync_delay_ms="${ZELTRA_BENCH_SYNC_DELAY_MS:-0}"

# Targets: the window's run at most 1.10 times zeltra-cli's; no gap between
# two turns of the event loop of 100 ms or more; the start action back at
# most 500 ms after the target got its name.
max_ratio=1.10
max_gap_ms=100
max_after_name_ms=500

require_tools hyperfine
program_phase=0
if [ "$direction" = verschluesseln ] && [ "$program_runs" -gt 0 ]; then
  program_phase=1
  require_tools Xvfb xdotool
  [ "$sync_delay_ms" = 0 ] || require_tools strace
fi
cmake --build "$build" --target bench_window_run zeltra-cli >/dev/null
[ "$program_phase" = 0 ] || cmake --build "$build" --target zeltra bench_ping_watch >/dev/null
driver="$build/bench_window_run"
cli="$build/zeltra-cli"

make_work "$folder"
echo "Erzeuge $size_mib MiB Zufallsdaten in $work ..."
if [ "$direction" = verschluesseln ]; then
  src="$work/quelle.bin"
  head -c "$((size_mib * 1024 * 1024))" /dev/urandom >"$src"
  cat "$src" >/dev/null
  cli_out="$work/cli.zlt"
  window_out="$work/quelle.zlt"
else
  # The window decrypts quelle.zlt into quelle.bin, which the driver
  # removes before each run: the plain file is not needed any more.
  src="$work/quelle.zlt"
  make_source "$cli" "$work/quelle.bin" "$src" "$size_mib"
  rm -f "$work/quelle.bin"
  cli_out="$work/cli.bin"
  window_out="$work/quelle.bin"
fi

# Every run begins right after both results were removed (the driver
# removes the window's itself): on this virtual machine, memory that lay
# free for a while costs a multiple to fill again (the host takes such pages
# back), so each run gets the pages the other just gave up.
run_cli() {
  hyperfine -N --style none --runs 1 --prepare "rm -f $cli_out $window_out" --export-csv "$work/cli.csv" \
    -n zeltra-cli "$cli -q $src $cli_out" >/dev/null
  median "$work/cli.csv" zeltra-cli
  # Its processor time, user and system, for the line of the round.
  awk -F, '$1 == "zeltra-cli" { printf " %.4f", $5 + $6 }' "$work/cli.csv"
}
run_window() {
  rm -f "$cli_out"
  XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$work}" QT_QPA_PLATFORM=offscreen "$driver" "$src" 1 2>/dev/null | tail -n 1
}
field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p" <<<"$2"; }

cli_times=()
window_times=()
cli_cpus=()
window_cpus=()
gap_ms=0
turns=0
after_name_ms=0
for ((round = -1; round < runs; round++)); do
  if ((round % 2 == 0)); then
    read -r cli_s cli_cpu <<<"$(run_cli)"
    result="$(run_window)"
  else
    result="$(run_window)"
    read -r cli_s cli_cpu <<<"$(run_cli)"
  fi
  rm -f "$cli_out"
  [ -n "$(field median_s "$result")" ] || { echo "bench_window_run: kein Ergebnis" >&2; exit 1; }
  ((round >= 0)) || continue
  cli_times+=("$cli_s")
  window_times+=("$(field median_s "$result")")
  cli_cpus+=("$cli_cpu")
  window_cpus+=("$(field cpu_s "$result")")
  gap_ms="$(awk -v a="$gap_ms" -v b="$(field longest_gap_ms "$result")" 'BEGIN { print (b > a ? b : a) }')"
  turns=$((turns + $(field turns "$result")))
  after_name_ms="$(awk -v a="$after_name_ms" -v b="$(field longest_after_name_ms "$result")" \
    'BEGIN { print (b > a ? b : a) }')"
  printf 'Runde %d: zeltra-cli %s s (Rechenzeit %s s), Fenster %s s (Rechenzeit %s s)\n' "$((round + 1))" \
    "$cli_s" "$cli_cpu" "${window_times[-1]}" "${window_cpus[-1]}" >&2
done

# The real program, pinged from outside (see above).
ping_gap_ms=0
program_times=()
if [ "$program_phase" = 1 ]; then
  xvfb_pid=""
  watch_pid=""
  trap '[ -n "$watch_pid" ] && kill "$watch_pid" 2>/dev/null; [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
  start_xvfb
  mkdir -m 700 "$work/runtime"
  x_env=(env -u QT_QPA_PLATFORM -u XDG_CURRENT_DESKTOP DISPLAY="$display" XDG_RUNTIME_DIR="$work/runtime"
    LANG=C.UTF-8)
  "${x_env[@]}" "$build/bench_ping_watch" >"$work/pings" 2>"$work/ping_watch.log" &
  watch_pid=$!
  for _ in $(seq 100); do
    grep -q '^ready' "$work/pings" 2>/dev/null && break
    sleep 0.05
  done
  grep -q '^ready' "$work/pings" || { echo "bench_ping_watch startet nicht:" >&2; cat "$work/ping_watch.log" >&2; exit 2; }
  program=("$build/zeltra" "$src")
  if [ "$sync_delay_ms" != 0 ]; then
    program=(strace -f --seccomp-bpf -o /dev/null -e trace=fsync
      -e "inject=fsync:delay_enter=$((sync_delay_ms * 1000))" "${program[@]}")
  fi
  # holds PID FILE: true while the process has FILE open.
  holds() {
    local fd
    for fd in /proc/"$1"/fd/*; do
      [ "$(readlink "$fd" 2>/dev/null)" = "$2" ] && return 0
    done
    return 1
  }
  for ((i = 0; i < program_runs; i++)); do
    rm -f "$window_out" "$cli_out"
    "${x_env[@]}" "${program[@]}" >"$work/zeltra.log" 2>&1 &
    launched=$!
    window=$("${x_env[@]}" timeout 30 xdotool search --sync --onlyvisible --name '^Zeltra$' | head -n 1)
    [ -n "$window" ] || { echo "Das Fenster erschien nicht." >&2; cat "$work/zeltra.log" >&2; exit 1; }
    pid=$("${x_env[@]}" xdotool getwindowpid "$window")
    # The start button's centre in the client area as designed (469 × 328,
    # the menu bar above it), as end_during_run.sh finds it.
    eval "$("${x_env[@]}" xdotool getwindowgeometry --shell "$window" | grep -E '^(WIDTH|HEIGHT)=')"
    read -r x y <<<"$(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN { s = w / 469; menu = int(h / s + 0.5) - 328;
      printf "%d %d", int(104 * s + 0.5), int((menu + 244) * s + 0.5) }')"
    sleep 0.5 # the window's start-up is not the run's
    t0=$(date +%s%N)
    "${x_env[@]}" xdotool mousemove --window "$window" "$x" "$y" click 1
    for _ in $(seq 2000); do
      holds "$pid" "$src" || [ -e "$window_out" ] && break
      sleep 0.005
    done
    holds "$pid" "$src" || [ -e "$window_out" ] || {
      echo "Der Lauf begann nicht (Programm $pid, Fenster $window):" >&2
      cat "$work/zeltra.log" >&2
      exit 1
    }
    # The run has ended once the target has its name and the source is
    # closed, after the folder's sync.
    for _ in $(seq 12000); do
      [ -e "$window_out" ] && ! holds "$pid" "$src" && break
      sleep 0.005
    done
    t1=$(date +%s%N)
    [ -e "$window_out" ] || { echo "Das Programm schrieb kein Ziel." >&2; exit 1; }
    sleep 0.2
    # To the program itself: strace, which started it, does not end on it.
    kill -TERM "$pid" 2>/dev/null || true
    wait "$launched" 2>/dev/null || true
    gap="$(awk -v a="$t0" -v b="$t1" '$1 != "ready" && $1 >= a && $1 <= b && $2 > m { m = $2 } END { printf "%.1f", m }'       "$work/pings")"
    answers="$(awk -v a="$t0" -v b="$t1" '$1 != "ready" && $1 >= a && $1 <= b { n++ } END { print n + 0 }' "$work/pings")"
    [ "$answers" -gt 0 ] || { echo "Das Fenster beantwortete keinen Ping." >&2; exit 1; }
    program_times+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", (b - a) / 1e9 }')")
    printf 'Programm, Lauf %d: %s s vom Klick bis zum Ende, längste Antwort auf einen Ping %s ms (%d Antworten)\n' \
      "$((i + 1))" "${program_times[-1]}" "$gap" "$answers" >&2
    ping_gap_ms="$(awk -v a="$ping_gap_ms" -v b="$gap" 'BEGIN { print (b > a ? b : a) }')"
  done
fi

# middle NUMBER...: the median.
middle() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { printf "%.4f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratios=()
for ((i = 0; i < runs; i++)); do
  ratios+=("$(awk -v w="${window_times[$i]}" -v c="${cli_times[$i]}" 'BEGIN { printf "%.4f", w / c }')")
done
ratio="$(middle "${ratios[@]}")"

echo
echo "Rechner: $(nproc) Kerne, Last $(cut -d' ' -f1-3 /proc/loadavg); $size_mib MiB in $folder ($(stat -f -c %T "$work"))"
echo "Mediane ($direction, $runs Runden):"
printf '  %-12s %8s s\n' zeltra-cli "$(middle "${cli_times[@]}")" Fenster "$(middle "${window_times[@]}")"
echo "Verhältnisse je Runde: ${ratios[*]}"
echo "Rechenzeit (Median, alle Threads, Benutzer und System): zeltra-cli $(middle "${cli_cpus[@]}") s," \
  "Fenster $(middle "${window_cpus[@]}") s"
echo "Längste Lücke zwischen zwei Runden der Ereignisschleife: ${gap_ms} ms ($turns Runden)"
echo "Längste Zeit vom Namen des Ziels bis zur Beschriftung: ${after_name_ms} ms"
if [ "$program_phase" = 1 ]; then
  echo "Das Programm auf Xvfb ($program_runs Läufe, fsync je ${sync_delay_ms} ms verzögert): Median" \
    "$(middle "${program_times[@]}") s vom Klick bis zum Ende; längste Antwort auf einen Ping ${ping_gap_ms} ms"
fi
echo
echo "Ziele:"
verdict "Fenster $ratio × zeltra-cli (Median der Runden, höchstens $max_ratio)" "$ratio <= $max_ratio"
verdict "Längste Lücke $gap_ms ms (unter $max_gap_ms ms)" "$gap_ms < $max_gap_ms"
verdict "Beschriftung $after_name_ms ms nach dem Namen (höchstens $max_after_name_ms ms)" \
  "$after_name_ms <= $max_after_name_ms"
if [ "$program_phase" = 1 ]; then
  verdict "Programm: längste Antwort auf einen Ping $ping_gap_ms ms (unter $max_gap_ms ms)" "$ping_gap_ms < $max_gap_ms"
fi
exit "$failed"
