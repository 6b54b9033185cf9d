#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The package in this system, as a user installs and removes it: apt-get
# installs it, the programs run from /usr/bin, dpkg's triggers make Zeltra
# the default program for application/x-zeltra and give *.zlt (lower case)
# that type; apt-get removes it again and leaves none of its files and no
# trace in the desktop's databases. Needs root (or sudo without a password)
# and a system without Zeltra installed; otherwise the test is skipped
# (status 77).
#   test_package_install.sh DEB_DIR VERSION
set -euo pipefail
deb_dir=$1 version=$2
. "$(dirname "$0")/lib.sh"
make_temp_dir

deb="$deb_dir/zeltra_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { fail "kein Paket $deb"; finish; }
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! sudo -n true 2>/dev/null; then
    echo "übersprungen: apt-get braucht root oder sudo ohne Kennwort"
    exit 77
  fi
  as_root=(sudo -n)
fi
state() { dpkg-query -W -f='${db:Status-Status}' zeltra 2>/dev/null || true; }
if [ -n "$(state)" ] && [ "$(state)" != not-installed ]; then
  echo "übersprungen: zeltra ist schon installiert ($(state)), der Test ersetzt es nicht"
  exit 77
fi

# Another installation under way (a build installing what it needs) holds
# dpkg's lock: wait for it instead of failing.
apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -q -o DPkg::Lock::Timeout=300)
remove() { "${apt[@]}" remove zeltra >"$work/remove.log" 2>&1; }
# Whatever happens below, the system is left without the package.
trap 'remove || true; rm -rf "$work"' EXIT

# A desktop session of its own, reading only the system's data.
home="$work/home"
mkdir -p "$home/config" "$home/data"
session() {
  env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 XDG_CONFIG_HOME="$home/config" \
    XDG_CONFIG_DIRS="$home/config" XDG_DATA_HOME="$home/data" XDG_DATA_DIRS=/usr/share \
    GIO_USE_VFS=local XDG_CURRENT_DESKTOP="$1" "${@:2}"
}

# --- Installed ---
if ! "${apt[@]}" install --no-install-recommends "$(realpath "$deb")" >"$work/install.log" 2>&1; then
  fail "apt-get install schlug fehl: $(tail -n 20 "$work/install.log")"
  finish
fi
expect_equal "Paketstatus nach apt-get install" installed "$(state)"
# The first line of the GNU form names the program and its version.
expect_equal "/usr/bin/zeltra-cli --version" "zeltra-cli $version" "$(/usr/bin/zeltra-cli --version 2>&1 | sed -n 1p)"
[ -x /usr/bin/zeltra ] || fail "/usr/bin/zeltra fehlt"

printf 'Ein Brief.\n' >"$work/brief.txt"
/usr/bin/zeltra-cli "$work/brief.txt" "$work/brief.zlt" 2>/dev/null || fail "zeltra-cli verschlüsselt nicht"
cp "$work/brief.zlt" "$work/BRIEF.ZLT"
for desktop in GNOME X-Generic; do
  expect_equal "xdg-mime query default application/x-zeltra ($desktop)" org.example.zeltra.desktop \
    "$(session "$desktop" xdg-mime query default application/x-zeltra 2>&1 || true)"
  expect_equal "xdg-mime query filetype brief.zlt ($desktop)" application/x-zeltra \
    "$(session "$desktop" xdg-mime query filetype "$work/brief.zlt" 2>&1 || true)"
done
# Upper case is another name; only gio reads the database's case rule.
if [ "$(session GNOME xdg-mime query filetype "$work/BRIEF.ZLT" 2>&1 || true)" = application/x-zeltra ]; then
  fail "BRIEF.ZLT gilt als application/x-zeltra"
fi

# --- Removed ---
files=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./|/|')
if ! remove; then
  fail "apt-get remove schlug fehl: $(tail -n 20 "$work/remove.log")"
  finish
fi
state_after=$(state)
if [ -n "$state_after" ] && [ "$state_after" != not-installed ]; then
  fail "Paketstatus nach apt-get remove: $state_after"
fi
for file in $files; do
  [ ! -e "$file" ] || fail "$file ist nach apt-get remove noch da"
done
expect_equal "xdg-mime query default nach apt-get remove" "" \
  "$(session GNOME xdg-mime query default application/x-zeltra 2>/dev/null || true)"
if grep -qs 'zeltra' /usr/share/mime/globs2 /usr/share/applications/mimeinfo.cache; then
  fail "die Datenbanken nennen Zeltra nach apt-get remove noch: $(grep -s zeltra /usr/share/mime/globs2 /usr/share/applications/mimeinfo.cache)"
fi

finish
