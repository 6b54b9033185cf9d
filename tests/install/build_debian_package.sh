#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the package for the package tests with the documented command,
# scripts/build-deb.sh, into OUTPUT_DIR and keeps its output there as
# build.log. The build leaves the source tree as it was and writes nothing
# beside it.
#   build_debian_package.sh SOURCE_DIR OUTPUT_DIR
set -euo pipefail
source_dir=$1 out=$2
. "$(dirname "$0")/lib.sh"
make_temp_dir

rm -rf "$out"
mkdir -p "$out"
touch "$work/start"
tree_status() { git -C "$source_dir" status --porcelain --untracked-files=all 2>/dev/null || true; }
before=$(tree_status)

if ! "$source_dir/scripts/build-deb.sh" "$out" >"$out/build.log" 2>&1; then
  tail -n 30 "$out/build.log" >&2
  fail "scripts/build-deb.sh schlug fehl"
  finish
fi

after=$(tree_status)
if [ "$before" != "$after" ]; then
  fail "der Paketbau hat den Quellbaum verändert:
$(diff <(echo "$before") <(echo "$after") || true)"
fi
# dpkg-buildpackage writes its results into the folder above the tree it builds.
stray=$(find "$(dirname "$source_dir")" -maxdepth 1 -newer "$work/start" -name 'zeltra*' \
  \( -name '*.deb' -o -name '*.changes' -o -name '*.buildinfo' \) 2>/dev/null || true)
[ -z "$stray" ] || fail "Dateien neben dem Quellbaum: $stray"
leftover=$(cd "$out" && ls -A | grep -v -x -e build.log -e 'zeltra_.*\.deb' || true)
[ -z "$leftover" ] || fail "Reste im Ausgabeordner: $leftover"

finish
