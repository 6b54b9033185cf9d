#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The package that scripts/build-deb.sh built (build_debian_package.sh, into
# DEB_DIR with its build log): one zeltra_<version>_<arch>.deb, whose control
# file has the fields a Debian archive wants and depends on the libraries the
# programs link (Qt among them once the window is built), on Qt's German
# texts and on the window's font, and whose contents are exactly the
# installation under /usr plus the copyright file, the changelog and the
# lintian overrides, with stripped programs that run. Debian's checkers pass it: lintian on the
# package and on its source, hardening-check on both programs and blhc on
# the build log, appstreamcli on the installed tree, mandoc on the manual
# pages.
#   test_debian_package.sh SOURCE_DIR DEB_DIR VERSION WITH_GUI WITH_WINDOW
set -euo pipefail
source_dir=$1 deb_dir=$2 version=$3 with_gui=$4 with_window=$5
. "$(dirname "$0")/lib.sh"
make_temp_dir

arch=$(dpkg --print-architecture)
debs=$(cd "$deb_dir" && ls -- *.deb 2>/dev/null || true)
expect_equal "Paketdatei" "zeltra_${version}_${arch}.deb" "$debs"
deb="$deb_dir/zeltra_${version}_${arch}.deb"
[ -f "$deb" ] || finish

# --- The control file ---
field() { dpkg-deb --field "$deb" "$1"; }
expect_equal "Package" zeltra "$(field Package)"
expect_equal "Version" "$version" "$(field Version)"
expect_equal "Architecture" "$arch" "$(field Architecture)"
expect_equal "Section" utils "$(field Section)"
if ! grep -Eq '^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$' <<< "$(field Maintainer)"; then
  fail "Maintainer ist nicht »Name <Adresse>«: »$(field Maintainer)«"
fi
description=$(field Description)
if [ "$(echo "$description" | wc -l)" -lt 2 ] || ! grep -q zlt <<< "${description%%$'\n'*}"; then
  fail "Description ohne Zusammenfassung und ausführlichen Text: »$description«"
fi
if echo "$description" | awk 'length > 80 { found = 1 } END { exit !found }'; then
  fail "Description hat Zeilen über 80 Zeichen"
fi

# Depends as dpkg-shlibdeps worked it out: "name (>= version), ...".
depends=$(field Depends)
packages=$(echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | LC_ALL=C sort)
needed="libc6 libstdc++6 libacl1"
if [ "$with_window" = 1 ]; then
  # The Qt libraries the window links, Qt's German texts it loads and the
  # font it is laid out for.
  needed="$needed libqt6core6 libqt6gui6 libqt6widgets6 qt6-translations-l10n fonts-liberation2"
fi
for package in $needed; do
  grep -qx "$package" <<< "$packages" || fail "Depends nennt $package nicht: $depends"
done
if [ "$with_window" != 1 ] && grep -q '^libqt6' <<< "$packages"; then
  fail "Depends nennt Qt ohne das Fenster: $depends"
fi
# bash-completion loads the completion of zeltra-cli; GNOME Files runs the
# context-menu extension through python3-nautilus.
expect_equal "Recommends" "bash-completion, xdg-utils" "$(field Recommends)"
expect_equal "Suggests" python3-nautilus "$(field Suggests)"
if echo "$depends" | tr ',' '\n' | grep -Ev '^ *[a-z0-9.+-]+( \([<>=]+ [^)]+\))?$' >/dev/null; then
  fail "Depends ist nicht wohlgeformt: $depends"
fi

# --- The contents ---
listing=$(dpkg-deb --contents "$deb")
files=$(echo "$listing" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./|/|' | LC_ALL=C sort)
expected=$( (expected_files /usr "$with_gui" "$with_window"
  echo /usr/share/doc/zeltra/changelog.gz
  echo /usr/share/doc/zeltra/copyright
  echo /usr/share/lintian/overrides/zeltra) | LC_ALL=C sort)
if [ "$files" != "$expected" ]; then
  fail "Paketinhalt weicht ab:
$(diff <(echo "$expected") <(echo "$files") || true)"
fi
if [ -n "$(awk '$2 != "root/root"' <<< "$listing")" ]; then
  fail "Dateien, die nicht root gehören: $(echo "$listing" | awk '$2 != "root/root"')"
fi
# Programs rwxr-xr-x, and so is the program Nemo asks before it shows an
# entry; everything else rw-r--r-- (KDE's service menus too: root owns them,
# which KIO trusts).
echo "$listing" | awk '$1 !~ /^d/ { print $1, $6 }' | while read -r mode path; do
  case "$path" in
    ./usr/bin/* | ./usr/share/nemo/actions/*.plain-file) want=-rwxr-xr-x ;;
    *) want=-rw-r--r-- ;;
  esac
  [ "$mode" = "$want" ] || echo "$path $mode"
done > "$work/modes"
if [ -s "$work/modes" ]; then
  fail "falsche Dateirechte: $(cat "$work/modes")"
fi

dpkg-deb --extract "$deb" "$work/root"
for program in zeltra-cli zeltra; do
  binary="$work/root/usr/bin/$program"
  [ -e "$binary" ] || continue
  check_no_build_path "$binary"
  if readelf -S "$binary" | grep '\.symtab' >/dev/null; then
    fail "$program im Paket ist nicht gestrippt"
  fi
done
# The first line of the GNU form names the program and its version.
expect_equal "zeltra-cli --version aus dem Paket" "zeltra-cli $version" \
  "$("$work/root/usr/bin/zeltra-cli" --version 2>&1 | sed -n 1p)"


# --- Licence and changelog ---
if ! cmp -s "$source_dir/debian/copyright" "$work/root/usr/share/doc/zeltra/copyright"; then
  fail "/usr/share/doc/zeltra/copyright ist nicht debian/copyright"
fi
expect_equal "erste Zeile des Changelogs" "zeltra ($version) unstable; urgency=medium" \
  "$(zcat "$work/root/usr/share/doc/zeltra/changelog.gz" 2>/dev/null | head -n 1)"

# --- lintian ---
# lintian_clean WHAT REPORT: no error and no warning; the rest (information,
# pedantic, overridden) is printed for the log.
lintian_clean() {
  echo "lintian $1:"
  echo "$2"
  if grep -Eq '^[EW]:' <<< "$2"; then
    fail "lintian meldet zu $1 Fehler oder Warnungen: $(grep -E '^[EW]:' <<< "$2")"
  fi
}
lintian_clean "$(basename "$deb")" "$(lintian -I -E --pedantic "$deb" 2>&1 || true)"

# The source package from the same files, for the checks of debian/ itself.
source_tree="$work/source/zeltra-$version"
mkdir -p "$source_tree"
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
    tar --null --files-from=- --ignore-failed-read -cf - 2>/dev/null) | tar -xf - -C "$source_tree"
else
  tar -C "$source_dir" --exclude='./build*' --exclude=./.git -cf - . | tar -xf - -C "$source_tree"
fi
if (cd "$work/source" && dpkg-source --build "zeltra-$version" >"$work/source.log" 2>&1); then
  lintian_clean "zeltra_$version.dsc" "$(lintian -I -E --pedantic "$work/source/zeltra_$version.dsc" 2>&1 || true)"
else
  fail "dpkg-source --build schlug fehl: $(cat "$work/source.log")"
fi

# --- Hardening ---
# blhc reads the build log: every compiler and linker call got Debian's
# hardening flags (PIE is the compiler's default on Debian).
report=$(blhc --all --debian "$deb_dir/build.log" 2>&1) || fail "blhc: fehlende Härtungsoptionen im Bauprotokoll: $report"
for program in zeltra-cli zeltra; do
  [ -e "$work/root/usr/bin/$program" ] && check_hardening "$work/root/usr/bin/$program"
done

# --- AppStream and manual pages ---
if [ "$with_gui" = 1 ]; then
  report=$(appstreamcli validate-tree --no-net --pedantic "$work/root" 2>&1) || fail "appstreamcli validate-tree: $report"
  if grep -Eq '^ *[EW]:' <<< "$report"; then
    fail "appstreamcli validate-tree meldet: $report"
  fi
fi
for page in "$work"/root/usr/share/man/man1/*.1.gz "$work"/root/usr/share/man/de/man1/*.1.gz; do
  report=$(mandoc -T lint -W warning "$page" 2>&1) || fail "mandoc -T lint $(basename "$page"): $report"
done

finish
