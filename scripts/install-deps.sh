#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that Zeltra needs:
#   scripts/install-deps.sh run    building and starting the two programs (./run.sh)
#   scripts/install-deps.sh test   that and everything the tests, benchmarks,
#                                  fuzzing and the Debian package use (./test.sh;
#                                  the default)
#   scripts/install-deps.sh --list run|test   names them, one a line, and
#                                  installs nothing
# Safe to run again: only missing packages are installed.
set -euo pipefail

# Building and starting zeltra and zeltra-cli. debian/control's Build-Depends
# are among these (debhelper aside, which only the package build needs).
run_packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-translations-l10n libgl-dev
  # The window loads the toolkit's font configuration early, itself.
  libfontconfig-dev
  # The digests of what a run reads and writes (XXH3-128).
  libxxhash-dev
  fonts-dejavu-core
  # The window's face where MS Sans Serif is missing (Arial's metrics).
  fonts-liberation2
  # dpkg-buildflags: Debian's hardening flags for ./run.sh's build.
  dpkg-dev
  # rsvg-convert renders the window's icons from their SVG.
  librsvg2-bin
  # The window hands a decrypted file to the desktop's opener (xdg-open).
  xdg-utils
  # A result file keeps the access control list of the file it replaces.
  libacl1-dev
)

# The tests, benchmarks, fuzzing and the Debian package.
test_packages=(
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # clang and its libFuzzer and sanitizer runtimes: the fuzz targets.
  clang libclang-rt-dev
  # The test command checks the formatting of the sources.
  clang-format
  desktop-file-utils shared-mime-info libfile-mimeinfo-perl
  man-db
  # The German locale, built by the installation test to see man find the
  # German manual pages.
  locales
  # The Debian package and its checks: debhelper builds it, lintian,
  # hardening-check (in devscripts) and blhc (the build log) check it,
  # appstreamcli the AppStream metadata, mandoc the manual pages.
  debhelper lintian devscripts blhc appstream mandoc
  xvfb xdotool imagemagick
  # bench/startup.sh: its watcher sees the window mapped on the X server.
  libxcb1-dev
  hyperfine openssl time
  # tests/install/readme_examples.py: the README's examples run and compared.
  python3
)

# Tests of the file managers' context menus only: a real PCManFM-Qt on the
# virtual display, read through AT-SPI (python3-gi, the Atspi introspection
# data, the accessibility bus and a session bus), and the GNOME Files
# extension loaded with the real Nautilus 4.0 introspection data.
test_packages+=(
  pcmanfm-qt python3-gi gir1.2-atspi-2.0 at-spi2-core dbus-daemon
  gir1.2-nautilus-4.0
)

list=0
if [ "${1:-}" = --list ]; then
  list=1
  shift
fi
case "${1:-test}" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "Aufruf: $0 [--list] [run|test]" >&2
    exit 2
    ;;
esac
if [ "$list" -eq 1 ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

echo "Installiere fehlende Pakete: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
# Another installation under way (a second build, the package tests) holds
# dpkg's lock: wait for it instead of failing.
apt_get=("${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600)
# The package lists have a lock of their own, which that option does not
# cover: try again while another update holds it.
for attempt in 1 2 3 4 5 6 7 8 9 10; do
  if "${apt_get[@]}" update -q; then
    break
  fi
  if [ "$attempt" -eq 10 ]; then
    exit 1
  fi
  sleep 30
done
"${apt_get[@]}" install -y -q --no-install-recommends "${missing[@]}"
