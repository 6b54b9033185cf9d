#!/usr/bin/env bash
# Builds the Debian package of Zeltra: ./scripts/build-deb.sh [BUILD_DIR]
# Installs what is missing, makes a release build in BUILD_DIR (default:
# build-deb) and leaves zeltra_<version>_<arch>.deb there; install it with
#   sudo apt-get install ./build-deb/zeltra_*.deb
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build-deb}"

bash "$here/scripts/install-deps.sh"

# Only the programs: tests and benchmarks are not part of the package.
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DZELTRA_BUILD_TESTS=OFF -DZELTRA_BUILD_BENCH=OFF -DZELTRA_SANITIZE=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
# A package left from an earlier version would confuse "apt-get install ./zeltra_*.deb".
rm -f "$build"/zeltra_*.deb
(cd "$build" && cpack -G DEB --config CPackConfig.cmake >/dev/null)

deb=("$build"/zeltra_*.deb)
echo "Paket: ${deb[0]}"
