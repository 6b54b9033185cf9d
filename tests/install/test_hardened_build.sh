#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A build with ZELTRA_HARDENING (./run.sh) has Debian's hardening: every
# compile command carries _FORTIFY_SOURCE and the stack protector beside the
# bit-exact arithmetic, and hardening-check finds all of it in the programs.
#   test_hardened_build.sh BUILD_DIR PROGRAM...
set -euo pipefail
build=$1
shift
. "$(dirname "$0")/lib.sh"

commands=$(grep '"command"' "$build/compile_commands.json" || true)
[ -n "$commands" ] || fail "keine Compileraufrufe in $build/compile_commands.json"
for flag in -D_FORTIFY_SOURCE=2 -fstack-protector-strong -ffp-contract=off; do
  missing=$(grep -c -v -e " $flag " <<< "$commands" || true)
  [ "$missing" = 0 ] || fail "$missing Compileraufrufe ohne $flag"
done

for program in "$@"; do
  check_hardening "$program"
done

finish
