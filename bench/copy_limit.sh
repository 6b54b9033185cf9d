#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Compares zeltra-cli with a plain copy by dd of the same file, in
# alternating rounds within one run, and measures its peak memory: the
# encryption with dd copying the plain file, the decryption with dd copying
# the encrypted one.
#
#   bench/copy_limit.sh [ORDNER]
#
# ORDNER holds the test files (default /dev/shm; it needs some ten times the
# file size free). On tmpfs the yardstick is `dd bs=1M`. On a disk every run
# starts after a `sync`. There zeltra-cli, which waits until a result file is
# on the disk, is compared with `dd bs=1M conv=fsync` writing a new file;
# and zeltra-cli writing to its standard output, overwriting a file that is
# in the page cache, with `dd bs=1M conv=notrunc` doing the same: at most as
# slow as dd.
# Environment: ZELTRA_CLI (program to time, default build/zeltra-cli, built
# when missing), ZELTRA_BENCH_MIB (file size, default 1024),
# ZELTRA_BENCH_PAIRS (rounds, default 9; each round times each command
# once, in turns of order).
# Exit status 0 when every target is met, 1 otherwise.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
# shellcheck source=lib.sh
. "$here/lib.sh"
folder="${1:-/dev/shm}"
size_mib="${ZELTRA_BENCH_MIB:-1024}"
pairs="${ZELTRA_BENCH_PAIRS:-9}"

# Targets: each direction at most 1.10 times the yardstick (the median of
# the ratios within a round); on a disk, without sync, no slower than dd;
# peak memory under 32 MiB.
max_ratio=1.10
max_page_cache_ratio=1.00
max_rss_kib=32768

require_tools hyperfine /usr/bin/time
cli="$(zeltra_cli "$root")"
make_work "$folder"

src="$work/quelle.bin"
zlt="$work/quelle.zlt"
echo "Erzeuge $size_mib MiB Zufallsdaten in $work ..."
make_source "$cli" "$src" "$zlt" "$size_mib"

on_disk=0
[ "$(stat -f -c %T "$work")" = tmpfs ] || on_disk=1

# Each command with the preparation before each of its runs. A command that
# writes a new file removes its output of the round before first, so that no
# run pays for replacing a file; odd rounds run in the reverse order, so that
# no command always follows the same one.
names=()
commands=()
prepares=()
add() { names+=("$1"); commands+=("$2"); prepares+=("$3"); }
if [ "$on_disk" = 0 ]; then
  yardstick="dd bs=1M"
  add dd "dd if=$src of=$work/dd.out bs=1M status=none" "rm -f $work/dd.out"
  add dd_zlt "dd if=$zlt of=$work/dd_zlt.out bs=1M status=none" "rm -f $work/dd_zlt.out"
  add verschluesseln "$cli -q $src $work/enc.zlt" "rm -f $work/enc.zlt"
  add entschluesseln "$cli -q $zlt $work/dec.bin" "rm -f $work/dec.bin"
else
  # On a disk every run starts after a sync. A result file is synced before
  # it gets its name: the yardstick writes a new file and syncs it too.
  yardstick="dd bs=1M conv=fsync"
  add dd_fsync "dd if=$src of=$work/dd_fsync.out bs=1M conv=fsync status=none" "rm -f $work/dd_fsync.out && sync"
  add dd_fsync_zlt "dd if=$zlt of=$work/dd_fsync_zlt.out bs=1M conv=fsync status=none" \
    "rm -f $work/dd_fsync_zlt.out && sync"
  add verschluesseln "$cli -q $src $work/enc.zlt" "rm -f $work/enc.zlt && sync"
  add entschluesseln "$cli -q $zlt $work/dec.bin" "rm -f $work/dec.bin && sync"
  # In the page cache: dd and zeltra-cli (to its standard output) overwrite
  # a file that is already there, in place (the first round makes it), so
  # that freeing and allocating blocks (with online discard, a source of
  # scatter of its own) plays no part. Each direction and its dd overwrite
  # the same file: how the page cache holds a file (in large folios or in
  # single pages) changes the time of writing it by several per cent.
  # Both through sh, which zeltra-cli needs for the redirection.
  add dd "sh -c 'dd if=$src of=$work/enc_stdout.zlt bs=1M conv=notrunc status=none'" "sync"
  add dd_zlt "sh -c 'dd if=$zlt of=$work/dec_stdout.bin bs=1M conv=notrunc status=none'" "sync"
  add verschluesseln_stdout "sh -c '$cli -q $src - 1<>$work/enc_stdout.zlt'" "sync"
  add entschluesseln_stdout "sh -c '$cli -q $zlt - 1<>$work/dec_stdout.bin'" "sync"
fi

# One round untimed first: the first runs after the files were made pay for
# settling the page cache.
declare -A times
for ((round = -1; round < pairs; round++)); do
  args=()
  steps=()
  for ((k = 0; k < ${#names[@]}; k++)); do
    i=$k
    ((round % 2 != 1)) || i=$((${#names[@]} - 1 - k))
    args+=(-n "${names[$i]}" "${commands[$i]}")
    steps+=(--prepare "sh -c '${prepares[$i]}'")
  done
  hyperfine -N --style none --runs 1 "${steps[@]}" --export-csv "$work/runde.csv" "${args[@]}" >/dev/null
  ((round >= 0)) || continue
  for name in "${names[@]}"; do
    times[$name]+="$(median "$work/runde.csv" "$name") "
  done
  printf '.'
done
echo
for name in "${names[@]}"; do echo "  Zeiten $name: ${times[$name]}"; done

cmp -s "$src" "$work/dec.bin" || { echo "Entschlüsselung gibt die Quelle nicht zurück!" >&2; exit 1; }
cmp -s "$zlt" "$work/enc.zlt" || { echo "Verschlüsselung gibt andere Bytes als zuvor!" >&2; exit 1; }
if [ "$on_disk" = 1 ]; then
  # dd may have been the last to write the shared files (and made the
  # decrypted one 13 bytes longer).
  "$cli" -q "$src" - >"$work/enc_stdout.zlt"
  "$cli" -q "$zlt" - >"$work/dec_stdout.bin"
  cmp -s "$src" "$work/dec_stdout.bin" || { echo "Entschlüsselung (Standardausgabe) gibt die Quelle nicht zurück!" >&2; exit 1; }
  cmp -s "$zlt" "$work/enc_stdout.zlt" || { echo "Verschlüsselung (Standardausgabe) gibt andere Bytes als zuvor!" >&2; exit 1; }
fi

# middle LIST: the median of a list of numbers.
middle() { tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{ v[NR] = $1 } END { printf "%.4f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# ratios A B: the ratios of the two lists of times, round by round.
ratios() { paste -d' ' <(tr ' ' '\n' <<<"${times[$1]}") <(tr ' ' '\n' <<<"${times[$2]}") | awk 'NF == 2 { printf "%s ", $1 / $2 }'; }

rm -f "$work/enc.zlt" "$work/dec.bin"
enc_rss="$(peak_kib "$cli" "$src" "$work/enc.zlt")"
dec_rss="$(peak_kib "$cli" "$zlt" "$work/dec.bin")"

echo
echo "Rechner: $(nproc) Kerne; $size_mib MiB in $folder ($(stat -f -c %T "$work")); $pairs Runden"
for name in "${names[@]}"; do
  echo "  Median $name: $(middle <<<"${times[$name]}") s"
done
echo "Höchster Speicherbedarf: verschlüsseln ${enc_rss} KiB, entschlüsseln ${dec_rss} KiB"
echo
base=dd
[ "$on_disk" = 1 ] && base=dd_fsync
echo "Ziele (Median der Verhältnisse je Runde; dd kopiert jeweils dieselbe Quelle):"
r="$(ratios verschluesseln "$base" | middle)"
verdict "verschluesseln $r × $yardstick (höchstens $max_ratio)" "$r <= $max_ratio"
r="$(ratios entschluesseln "${base}_zlt" | middle)"
verdict "entschluesseln $r × $yardstick (höchstens $max_ratio)" "$r <= $max_ratio"
if [ "$on_disk" = 1 ]; then
  r="$(ratios verschluesseln_stdout dd | middle)"
  verdict "verschluesseln_stdout $r × dd bs=1M, beide ohne fsync (höchstens $max_page_cache_ratio)" \
    "$r <= $max_page_cache_ratio"
  r="$(ratios entschluesseln_stdout dd_zlt | middle)"
  verdict "entschluesseln_stdout $r × dd bs=1M, beide ohne fsync (höchstens $max_page_cache_ratio)" \
    "$r <= $max_page_cache_ratio"
fi
verdict "Speicher verschlüsseln $enc_rss KiB (unter $max_rss_kib KiB)" "$enc_rss < $max_rss_kib"
verdict "Speicher entschlüsseln $dec_rss KiB (unter $max_rss_kib KiB)" "$dec_rss < $max_rss_kib"
exit "$failed"
