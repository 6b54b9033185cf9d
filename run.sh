#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing for building and starting the two programs (the
# tools of the tests stay with ./test.sh), builds Zeltra and starts it, with
# an optional file as its source: ./run.sh [DATEI]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$here/build-run"

bash "$here/scripts/install-deps.sh" run
# The two programs only, optimised, with debug information and the hardening
# flags that the Debian package gets (dpkg-buildflags). A folder of its own:
# the test command's build in build/ has the tests, benchmarks and warnings
# as errors.
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELTRA_HARDENING=ON \
  -DZELTRA_BUILD_TESTS=OFF -DZELTRA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target zeltra zeltra-cli

exec "$build/zeltra" "$@"
