#!/usr/bin/env bash
# The documented package command, scripts/build-deb.sh, run into a temporary
# folder: one zeltra_<version>_<arch>.deb, whose control file has the fields
# a Debian archive wants and depends on the libraries the programs link (Qt
# among them once the window is built) and on Qt's German texts, and whose
# contents are exactly the installation under /usr, with stripped programs
# that run.
#   test_debian_package.sh SOURCE_DIR VERSION WITH_GUI WITH_WINDOW
set -euo pipefail
source_dir=$1 version=$2 with_gui=$3 with_window=$4
. "$(dirname "$0")/lib.sh"
make_temp_dir

if ! "$source_dir/scripts/build-deb.sh" "$work/build" >"$work/build.log" 2>&1; then
  tail -n 30 "$work/build.log" >&2
  fail "scripts/build-deb.sh schlug fehl"
  finish
fi

arch=$(dpkg --print-architecture)
debs=$(cd "$work/build" && ls -- *.deb)
expect_equal "Paketdatei" "zeltra_${version}_${arch}.deb" "$debs"
deb="$work/build/zeltra_${version}_${arch}.deb"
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
needed="libc6 libstdc++6"
if [ "$with_window" = 1 ]; then
  # The Qt libraries the window links, and Qt's German texts it loads.
  needed="$needed libqt6core6 libqt6gui6 libqt6widgets6 qt6-translations-l10n"
fi
for package in $needed; do
  grep -qx "$package" <<< "$packages" || fail "Depends nennt $package nicht: $depends"
done
if [ "$with_window" != 1 ] && grep -q '^libqt6' <<< "$packages"; then
  fail "Depends nennt Qt ohne das Fenster: $depends"
fi
if echo "$depends" | tr ',' '\n' | grep -Ev '^ *[a-z0-9.+-]+( \([<>=]+ [^)]+\))?$' >/dev/null; then
  fail "Depends ist nicht wohlgeformt: $depends"
fi

# --- The contents ---
listing=$(dpkg-deb --contents "$deb")
files=$(echo "$listing" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./|/|' | LC_ALL=C sort)
expected=$(expected_files /usr "$with_gui" "$with_window")
if [ "$files" != "$expected" ]; then
  fail "Paketinhalt weicht ab:
$(diff <(echo "$expected") <(echo "$files") || true)"
fi
if [ -n "$(awk '$2 != "root/root"' <<< "$listing")" ]; then
  fail "Dateien, die nicht root gehören: $(echo "$listing" | awk '$2 != "root/root"')"
fi
# Programs rwxr-xr-x, everything else rw-r--r--.
echo "$listing" | awk '$1 !~ /^d/ { print $1, $6 }' | while read -r mode path; do
  case "$path" in
    ./usr/bin/*) want=-rwxr-xr-x ;;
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
expect_equal "zeltra-cli --version aus dem Paket" "zeltra-cli $version" \
  "$("$work/root/usr/bin/zeltra-cli" --version 2>&1 || true)"

finish
