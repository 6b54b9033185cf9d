#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang (build-fuzz/) and runs them.
#   tests/fuzz/run.sh short           every target for a bounded number of
#                                     runs, through CTest (the test command)
#   tests/fuzz/run.sh long [SECONDS]  every target for SECONDS (default 600),
#                                     all at once, logs in build-fuzz/logs/
# New inputs are kept in build-fuzz/corpus/, findings in build-fuzz/findings/.
# With ZELTRA_WERROR=ON in the environment compiler warnings are errors.
set -euo pipefail
cd "$(dirname "$0")/../.."

mode="${1:-short}"
build=build-fuzz
targets=(fuzz_zlt_file fuzz_paths fuzz_codepage)

declare -A seeds=([fuzz_zlt_file]=zlt [fuzz_paths]=paths [fuzz_codepage]=text)

usage() {
  echo "Aufruf: $0 short | long [SEKUNDEN]" >&2
  exit 2
}

corpus_report() {
  for t in "${targets[@]}"; do
    printf '%-14s Startkorpus %3d Dateien, Korpus %5d Dateien\n' "$t" \
      "$(find "$build/seeds/${seeds[$t]}" -type f | wc -l)" "$(find "$build/corpus/$t" -type f | wc -l)"
  done
}

run_long() {
  local seconds="$1" failed=0 pids=()
  mkdir -p "$build/logs"
  for t in "${targets[@]}"; do
    "$build/$t" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$build/findings/$t-" "$build/corpus/$t" "$build/seeds/${seeds[$t]}" \
      >"$build/logs/$t.log" 2>&1 &
    pids+=($!)
  done
  for i in "${!targets[@]}"; do
    local t="${targets[$i]}"
    if wait "${pids[$i]}"; then
      echo "$t: $(grep -m1 '^Done' "$build/logs/$t.log")"
    else
      echo "$t: FEHLER, siehe $build/logs/$t.log und $build/findings/" >&2
      failed=1
    fi
  done
  return "$failed"
}

case "$mode" in
  short | long) ;;
  *) usage ;;
esac
seconds="${2:-600}"
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || usage

cmake -S tests/fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
  -DZELTRA_WERROR="${ZELTRA_WERROR:-OFF}" >/dev/null
cmake --build "$build" -j "$(nproc)"

status=0
if [ "$mode" = short ]; then
  ctest --test-dir "$build" --output-on-failure -j "${#targets[@]}" || status=$?
else
  run_long "$seconds" || status=$?
fi
corpus_report
exit "$status"
