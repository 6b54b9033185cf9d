#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times what it costs that zeltra-cli waits until its result is on the disk
# (fsync of the file before it gets its name, and of the folder after the
# rename): side by side with dd without and with conv=fsync, in one hyperfine
# run.
#
#   bench/durable.sh [ORDNER]
#
# ORDNER holds the test files (default /tmp; it needs about 5 times the file
# size free). Use a folder on a real disk: on tmpfs (/dev/shm) fsync costs
# nothing. Environment: ZELTRA_CLI (program to time, default build/zeltra-cli,
# built when missing), ZELTRA_BENCH_MIB (file size, default 256),
# ZELTRA_BENCH_RUNS (timed runs per command, default 5).
# Exit status 0 when encryption and decryption take at most 1.25 times
# dd conv=fsync, 1 otherwise.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
# shellcheck source=lib.sh
. "$here/lib.sh"
folder="${1:-/tmp}"
size_mib="${ZELTRA_BENCH_MIB:-256}"
runs="${ZELTRA_BENCH_RUNS:-5}"
max_ratio=1.25

require_tools hyperfine

cli="$(zeltra_cli "$root")"

make_work "$folder"

src="$work/quelle.bin"
zlt="$work/quelle.zlt"
echo "Erzeuge $size_mib MiB Zufallsdaten in $work ($(df -T "$work" | awk 'NR == 2 { print $2 }')) ..."
head -c "$((size_mib * 1024 * 1024))" /dev/urandom >"$src"
"$cli" "$src" "$zlt" 2>/dev/null
sync
cat "$src" "$zlt" >/dev/null

csv="$work/ergebnis.csv"
# Every run writes a new file, after the dirty pages of the run before have
# gone to the disk (sync), so that no run pays for another's write-back.
hyperfine -N --warmup 1 --runs "$runs" --export-csv "$csv" \
  --prepare "sh -c 'rm -f $work/dd.out && sync'" --prepare "sh -c 'rm -f $work/ddsync.out && sync'" \
  --prepare "sh -c 'rm -f $work/enc.zlt && sync'" --prepare "sh -c 'rm -f $work/dec.bin && sync'" \
  -n dd "dd if=$src of=$work/dd.out bs=1M status=none" \
  -n dd-fsync "dd if=$src of=$work/ddsync.out bs=1M conv=fsync status=none" \
  -n verschluesseln "$cli $src $work/enc.zlt" \
  -n entschluesseln "$cli $zlt $work/dec.bin"

cmp -s "$src" "$work/dec.bin" || { echo "Entschlüsselung gibt die Quelle nicht zurück!" >&2; exit 1; }

dd_s="$(median "$csv" dd)"
sync_s="$(median "$csv" dd-fsync)"
enc_s="$(median "$csv" verschluesseln)"
dec_s="$(median "$csv" entschluesseln)"


echo
echo "Mediane ($size_mib MiB, $runs Läufe): dd ${dd_s}s, dd conv=fsync ${sync_s}s," \
  "verschlüsseln ${enc_s}s, entschlüsseln ${dec_s}s"
echo
verdict "$(awk "BEGIN { printf \"Verschlüsseln %.2f × dd conv=fsync (höchstens $max_ratio)\", $enc_s / $sync_s }")" \
  "$enc_s <= $max_ratio * $sync_s"
verdict "$(awk "BEGIN { printf \"Entschlüsseln %.2f × dd conv=fsync (höchstens $max_ratio)\", $dec_s / $sync_s }")" \
  "$dec_s <= $max_ratio * $sync_s"
exit "$failed"
