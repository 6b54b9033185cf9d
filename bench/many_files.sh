#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times zeltra-cli on many small files: one call with --mehrere against one
# call per file, in one hyperfine run.
#
#   bench/many_files.sh [ORDNER]
#
# ORDNER holds the test files (default /tmp). On a disk every file is synced
# before it gets its name; one call syncs each target folder once at its end,
# single calls each their own: ZELTRA_BENCH_KIB=4 on ext4 weighs that most.
# Environment: ZELTRA_CLI
# (program to time, default build/zeltra-cli, built when missing),
# ZELTRA_BENCH_FILES (number of files, default 1000), ZELTRA_BENCH_KIB (size
# of each, default 64), ZELTRA_BENCH_RUNS (timed runs per command, default 10).
# Exit status 0 when the one call is at least 5 times faster, 1 otherwise.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
# shellcheck source=lib.sh
. "$here/lib.sh"
folder="${1:-/tmp}"
count="${ZELTRA_BENCH_FILES:-1000}"
size_kib="${ZELTRA_BENCH_KIB:-64}"
runs="${ZELTRA_BENCH_RUNS:-10}"

# Target: the one call at least this many times faster than the single calls.
min_ratio=5

require_tools hyperfine

cli="$(zeltra_cli "$root")"

make_work "$folder"
mkdir "$work/quellen"

echo "Erzeuge $count Dateien zu $size_kib KiB in $work ($(df -T "$work" | awk 'NR == 2 { print $2 }')) ..."
head -c "$((count * size_kib * 1024))" /dev/urandom |
  split -a 5 -d -b "$((size_kib * 1024))" --additional-suffix=.bin - "$work/quellen/datei"
# Into the page cache, so that every command reads from memory.
cat "$work"/quellen/* >/dev/null

csv="$work/ergebnis.csv"
# Both commands run in the same shell, so that its start costs both alike;
# each begins with an empty target folder.
hyperfine --shell bash --warmup 1 --runs "$runs" --export-csv "$csv" \
  --prepare "rm -rf $work/ziel && mkdir $work/ziel" \
  -n ein-aufruf "'$cli' --mehrere --ziel-ordner '$work/ziel' -- '$work'/quellen/* 2>/dev/null" \
  -n einzelaufrufe "for f in '$work'/quellen/*; do '$cli' --ziel-ordner '$work/ziel' -- \"\$f\" 2>/dev/null; done"

# The single calls ran last; one call must give the same files.
mkdir "$work/vergleich"
"$cli" --mehrere --ziel-ordner "$work/vergleich" -- "$work"/quellen/* 2>/dev/null
diff -r -q "$work/ziel" "$work/vergleich" >/dev/null ||
  { echo "Ein Aufruf und Einzelaufrufe geben verschiedene Dateien!" >&2; exit 1; }

one_s="$(median "$csv" ein-aufruf)"
single_s="$(median "$csv" einzelaufrufe)"

echo
echo "Mediane ($count Dateien zu $size_kib KiB, $runs Läufe): ein Aufruf ${one_s}s, Einzelaufrufe ${single_s}s"
if awk "BEGIN { exit !($single_s >= $min_ratio * $one_s) }"; then
  printf '  erfüllt        ein Aufruf %.1f × schneller (mindestens %s)\n' "$(awk "BEGIN { print $single_s / $one_s }")" "$min_ratio"
else
  printf '  NICHT erfüllt  ein Aufruf %.1f × schneller (mindestens %s)\n' "$(awk "BEGIN { print $single_s / $one_s }")" "$min_ratio"
  exit 1
fi
