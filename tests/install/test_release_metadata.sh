#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One release, told alike everywhere: the project's version is the newest
# entry of debian/changelog and the newest release of the AppStream
# metadata, both give it the same day, and the built manual pages carry that
# day.
#   test_release_metadata.sh SOURCE_DIR BUILD_DIR VERSION
set -euo pipefail
source_dir=$1 build=$2 version=$3
. "$(dirname "$0")/lib.sh"

changelog="$source_dir/debian/changelog"
metainfo="$source_dir/dist/$app_id.metainfo.xml"
expect_equal "Version in debian/changelog" "$version" "$(dpkg-parsechangelog -l "$changelog" -S Version)"
changelog_day=$(LC_ALL=C date -u -d "$(dpkg-parsechangelog -l "$changelog" -S Date)" +%F)

# The releases are listed newest first.
release=$(grep -m 1 '<release ' "$metainfo" || true)
expect_equal "Version der neuesten Ausgabe in $(basename "$metainfo")" "$version" \
  "$(sed -n 's/.* version="\([^"]*\)".*/\1/p' <<< "$release")"
release_day=$(sed -n 's/.* date="\([^"]*\)".*/\1/p' <<< "$release")
expect_equal "Datum der neuesten Ausgabe (AppStream gegen debian/changelog)" "$changelog_day" "$release_day"

for page in "$build"/dist/man/*.1; do
  expect_equal "Datum in $(basename "$page")" "$release_day" \
    "$(sed -n 's/^\.TH [^ ]* [0-9] "\([^"]*\)".*/\1/p' "$page")"
done

finish
