#!/usr/bin/env bash
# Installs what is missing, builds Zeltra and starts it, with an optional
# file as its source: ./run.sh [DATEI]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

bash "$here/scripts/install-deps.sh"
# An optimised build with debug information and the hardening flags that
# the Debian package gets (dpkg-buildflags).
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELTRA_HARDENING=ON >/dev/null
cmake --build "$here/build" -j "$(nproc)"

if [ -x "$here/build/zeltra" ]; then
  exec "$here/build/zeltra" "$@"
fi
exec "$here/build/zeltra-cli" --help
