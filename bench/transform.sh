#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times zeltra-cli on a file held in the page cache, side by side with dd and
# openssl in one hyperfine run, and measures its peak memory.
#
#   bench/transform.sh [ORDNER]
#
# ORDNER holds the test files (default /tmp; it needs about 5 GiB free).
# Environment: ZELTRA_CLI (program to time, default build/zeltra-cli, built
# when missing), ZELTRA_BENCH_MIB (file size, default 1024), ZELTRA_BENCH_RUNS
# (timed runs per command, default 10).
# Exit status 0 when every target is met, 1 otherwise.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
# shellcheck source=lib.sh
. "$here/lib.sh"
folder="${1:-/tmp}"
size_mib="${ZELTRA_BENCH_MIB:-1024}"
runs="${ZELTRA_BENCH_RUNS:-10}"

# Targets: at most 1.25 times dd, at least 4 times faster than openssl, peak
# memory under 32 MiB.
max_dd_ratio=1.25
min_openssl_ratio=4
max_rss_kib=32768

require_tools hyperfine openssl /usr/bin/time

cli="$(zeltra_cli "$root")"

make_work "$folder"

src="$work/quelle.bin"
zlt="$work/quelle.zlt"
echo "Erzeuge $size_mib MiB Zufallsdaten in $work ..."
# Into the page cache too, so that every command reads from memory.
make_source "$cli" "$src" "$zlt" "$size_mib"

key=000102030405060708090a0b0c0d0e0f
iv=00000000000000000000000000000000
csv="$work/ergebnis.csv"

# Each run writes a new file: its own output of the run before is removed
# first, so that no run pays for replacing an old file.
hyperfine -N --warmup 1 --runs "$runs" --export-csv "$csv" \
  --prepare "rm -f $work/dd.out" --prepare "rm -f $work/enc.zlt" \
  --prepare "rm -f $work/dec.bin" --prepare "rm -f $work/aes.out" \
  -n dd "dd if=$src of=$work/dd.out bs=1M status=none" \
  -n verschluesseln "$cli $src $work/enc.zlt" \
  -n entschluesseln "$cli $zlt $work/dec.bin" \
  -n openssl "openssl enc -aes-128-ctr -K $key -iv $iv -in $src -out $work/aes.out"

cmp -s "$src" "$work/dec.bin" || { echo "Entschlüsselung gibt die Quelle nicht zurück!" >&2; exit 1; }

dd_s="$(median "$csv" dd)"
enc_s="$(median "$csv" verschluesseln)"
dec_s="$(median "$csv" entschluesseln)"
ssl_s="$(median "$csv" openssl)"

rm -f "$work/enc.zlt" "$work/dec.bin"
enc_rss="$(peak_kib "$cli" "$src" "$work/enc.zlt")"
dec_rss="$(peak_kib "$cli" "$zlt" "$work/dec.bin")"


echo
echo "Mediane ($size_mib MiB, $runs Läufe): dd ${dd_s}s, verschlüsseln ${enc_s}s," \
  "entschlüsseln ${dec_s}s, openssl ${ssl_s}s"
echo "Höchster Speicherbedarf: verschlüsseln ${enc_rss} KiB, entschlüsseln ${dec_rss} KiB"
echo
echo "Ziele:"
verdict "$(awk "BEGIN { printf \"Verschlüsseln %.2f × dd (höchstens $max_dd_ratio)\", $enc_s / $dd_s }")" \
  "$enc_s <= $max_dd_ratio * $dd_s"
verdict "$(awk "BEGIN { printf \"Entschlüsseln %.2f × dd (höchstens $max_dd_ratio)\", $dec_s / $dd_s }")" \
  "$dec_s <= $max_dd_ratio * $dd_s"
verdict "$(awk "BEGIN { printf \"Verschlüsseln %.1f × schneller als openssl (mindestens $min_openssl_ratio)\", $ssl_s / $enc_s }")" \
  "$ssl_s >= $min_openssl_ratio * $enc_s"
verdict "$(awk "BEGIN { printf \"Entschlüsseln %.1f × schneller als openssl (mindestens $min_openssl_ratio)\", $ssl_s / $dec_s }")" \
  "$ssl_s >= $min_openssl_ratio * $dec_s"
verdict "Speicher verschlüsseln $enc_rss KiB (unter $max_rss_kib KiB)" "$enc_rss < $max_rss_kib"
verdict "Speicher entschlüsseln $dec_rss KiB (unter $max_rss_kib KiB)" "$dec_rss < $max_rss_kib"
exit "$failed"
