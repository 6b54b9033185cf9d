#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that Zeltra needs to build, run and test.
# Safe to run again: only missing packages are installed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-translations-l10n libgl-dev
  # The window loads the toolkit's font configuration early, itself.
  libfontconfig-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # clang and its libFuzzer and sanitizer runtimes: the fuzz targets.
  clang libclang-rt-dev
  # The test command checks the formatting of the sources.
  clang-format
  fonts-dejavu-core
  # The window's face where MS Sans Serif is missing (Arial's metrics).
  fonts-liberation2
  xdg-utils desktop-file-utils shared-mime-info libfile-mimeinfo-perl
  dpkg-dev man-db librsvg2-bin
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
)

# Tests of the file managers' context menus only: a real PCManFM-Qt on the
# virtual display, read through AT-SPI (python3-gi, the Atspi introspection
# data, the accessibility bus and a session bus), and the GNOME Files
# extension loaded with the real Nautilus 4.0 introspection data.
packages+=(
  pcmanfm-qt python3-gi gir1.2-atspi-2.0 at-spi2-core dbus-daemon
  gir1.2-nautilus-4.0
)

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
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
