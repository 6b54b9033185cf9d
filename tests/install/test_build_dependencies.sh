#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The packages the build needs, told alike: every Build-Depends of
# debian/control (debhelper aside, which only the package build uses) is
# among what scripts/install-deps.sh installs for ./run.sh, and what it
# installs for ./test.sh holds all of that.
#   test_build_dependencies.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
. "$(dirname "$0")/lib.sh"

deps="$source_dir/scripts/install-deps.sh"
run_list=$(bash "$deps" --list run)
test_list=$(bash "$deps" --list test)

# The field's package names, without versions and architectures.
build_depends=$(awk '
  /^Build-Depends:/ { inside = 1; sub(/^Build-Depends:/, ""); print; next }
  /^[^ \t]/ { inside = 0 }
  inside { print }' "$source_dir/debian/control" |
  tr ',' '\n' | sed 's/[[(].*//; s/^[ \t]*//; s/[ \t]*$//' | grep -v '^$')
[ -n "$build_depends" ] || fail "debian/control nennt keine Build-Depends"

for package in $build_depends; do
  case "$package" in
    debhelper-compat) continue ;;
  esac
  grep -qx "$package" <<<"$run_list" ||
    fail "Build-Depends nennt $package, scripts/install-deps.sh run installiert es nicht"
done
for package in $run_list; do
  grep -qx "$package" <<<"$test_list" ||
    fail "scripts/install-deps.sh test installiert $package nicht, run aber schon"
done
grep -qx debhelper <<<"$test_list" || fail "scripts/install-deps.sh test installiert debhelper nicht"

finish
