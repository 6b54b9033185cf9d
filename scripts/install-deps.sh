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
