#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Zeltra and runs every test: first the
# formatting of the sources (clang-format), then a normal build, then the
# same tests under AddressSanitizer and UndefinedBehaviorSanitizer, then the
# tests of the code on two threads, many times over, under ThreadSanitizer,
# then a short run of the libFuzzer targets (tests/fuzz, built with clang).
# In all four builds compiler warnings are errors (ZELTRA_WERROR).
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/install-deps.sh test

# Qt's offscreen platform wants a private runtime folder.
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/zeltra-runtime.XXXXXX)}"
chmod 700 "$XDG_RUNTIME_DIR"
jobs=$(nproc)

echo "== Formatierung der Quellen =="
bash scripts/format.sh --check

echo "== Build und Tests =="
# With Debian's hardening flags, as ./run.sh builds the programs.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELTRA_WERROR=ON -DZELTRA_HARDENING=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== Build und Tests mit AddressSanitizer und UndefinedBehaviorSanitizer =="
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZELTRA_SANITIZE=ON -DZELTRA_BUILD_BENCH=OFF \
  -DZELTRA_WERROR=ON
cmake --build build-sanitize -j "$jobs"
# The slow round trip beyond 4 GiB runs once, in the normal build.
ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -LE slow

echo "== Tests der zwei Threads mit ThreadSanitizer =="
# Only the threading tests (target threading_tests), each repeated.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELTRA_TSAN=ON -DZELTRA_BUILD_GUI=OFF \
  -DZELTRA_BUILD_BENCH=OFF -DZELTRA_WERROR=ON
cmake --build build-tsan -j "$jobs" --target threading_tests
ctest --test-dir build-tsan --output-on-failure -j "$jobs"

echo "== Fuzzing mit libFuzzer (kurzer Lauf) =="
ZELTRA_WERROR=ON bash tests/fuzz/run.sh short
