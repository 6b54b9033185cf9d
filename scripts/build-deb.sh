#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of Zeltra from debian/: scripts/build-deb.sh [OUTPUT_DIR]
# Installs what is missing, runs dpkg-buildpackage on a copy of the source
# tree and leaves zeltra_<version>_<arch>.deb in OUTPUT_DIR (default:
# build-deb); install it with
#   sudo apt-get install ./build-deb/zeltra_*.deb
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-$here/build-deb}")"

bash "$here/scripts/install-deps.sh" test

version=$(dpkg-parsechangelog -l "$here/debian/changelog" -S Version)
arch=$(dpkg --print-architecture)
deb="zeltra_${version}_${arch}.deb"

# dpkg-buildpackage builds inside the tree it is given and writes the package
# into the folder above it. A copy of the sources under OUTPUT_DIR takes both,
# so the checkout stays as it is; the copy goes when the script ends.
mkdir -p "$out"
work=$(mktemp -d "$out/source.XXXXXX")
trap 'rm -rf "$work"' EXIT
tree="$work/zeltra-$version"
mkdir "$tree"
if git -C "$here" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # The files git knows and the new ones it does not ignore, as they are now.
  (cd "$here" && git ls-files -z --cached --others --exclude-standard |
    tar --null --files-from=- --ignore-failed-read -cf - 2>/dev/null) | tar -xf - -C "$tree"
else
  tar -C "$here" --exclude='./build*' --exclude=./.git -cf - . | tar -xf - -C "$tree"
fi

(cd "$tree" && dpkg-buildpackage -us -uc -b -jauto)

# A package left from an earlier version would confuse "apt-get install ./zeltra_*.deb".
rm -f "$out"/zeltra_*.deb
mv "$work/$deb" "$out/$deb"
echo "Paket: $out/$deb"
