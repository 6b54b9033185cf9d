#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installed desktop files as a desktop reads them, in a temporary data
# folder: the desktop entry is valid, the MIME package gives *.zlt (lower case
# only) the type application/x-zeltra, Zeltra is the default program for that
# type, and xdg-open on a .zlt file starts `zeltra` with that file as its one
# argument.
#   test_desktop_integration.sh BUILD_DIR ZELTRA_CLI
set -euo pipefail
build=$1 cli=$2
. "$(dirname "$0")/lib.sh"
make_temp_dir

dest="$work/dest"
DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null
share="$dest/usr/share"
desktop="$share/applications/$app_id.desktop"

# A desktop session of its own: no settings of the user running the test,
# the installed data first, the system's base MIME types behind it.
home="$work/home"
mkdir -p "$home/config" "$home/data" "$work/bin"
session=(env -i PATH="$work/bin:/usr/bin:/bin" HOME="$home" LANG=C.UTF-8
  XDG_CONFIG_HOME="$home/config" XDG_CONFIG_DIRS="$home/config"
  XDG_DATA_HOME="$home/data" XDG_DATA_DIRS="$share:/usr/share"
  GIO_USE_VFS=local)

# --- The desktop entry ---
validation=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $validation"
if grep -Eq 'error:|warning:' <<< "$validation"; then
  fail "desktop-file-validate meldet: $validation"
fi
key() { sed -n "s/^$1=//p" "$desktop"; }
expect_equal "Exec" "zeltra %f" "$(key Exec)"
expect_equal "MimeType" "application/x-zeltra;" "$(key MimeType)"
expect_equal "Type" "Application" "$(key Type)"
expect_equal "Terminal" "false" "$(key Terminal)"
expect_equal "Name" "Zeltra" "$(key Name)"
case "$(key Comment)" in
  *verschlüsseln*) ;;
  *) fail "Comment ist nicht deutsch: »$(key Comment)«" ;;
esac
case ";$(key Categories)" in
  *";Utility;"*) ;;
  *) fail "Categories ohne Hauptkategorie Utility: »$(key Categories)«" ;;
esac
icon=$(key Icon)
if [ ! -e "$share/icons/hicolor/32x32/apps/$icon.png" ] || [ ! -e "$share/icons/hicolor/scalable/apps/$icon.svg" ]; then
  fail "Icon=$icon ist nicht in 32x32 und scalable des hicolor-Themas installiert"
fi

# --- The AppStream metadata ---
# What a software centre lists: the metadata, checked against the installed
# tree (the desktop entry it launches, the icon), under the same id as they.
metainfo="$share/metainfo/$app_id.metainfo.xml"
# appstreamcli ARGUMENT...: passes, and without an error or a warning.
appstream_passes() {
  local report
  report=$(appstreamcli "$@" 2>&1) || fail "appstreamcli $*: $report"
  if grep -Eq '^ *[EW]:' <<< "$report"; then
    fail "appstreamcli $* meldet: $report"
  fi
}
appstream_passes validate --no-net --pedantic "$metainfo"
appstream_passes validate-tree --no-net --pedantic "$dest"
tag() { sed -n "s|^ *<$1>\(.*\)</$1>$|\1|p" "$metainfo"; }
expect_equal "AppStream id" "$app_id" "$(tag id)"
expect_equal "AppStream launchable" "$app_id.desktop" "$(sed -n 's|^ *<launchable type="desktop-id">\(.*\)</launchable>$|\1|p' "$metainfo")"
expect_equal "AppStream icon und Icon des Desktop-Eintrags" "$(key Icon)" "$(sed -n 's|^ *<icon type="stock">\(.*\)</icon>$|\1|p' "$metainfo")"
expect_equal "AppStream project_license" "GPL-3.0-or-later" "$(tag project_license)"
expect_equal "AppStream mediatype und MimeType des Desktop-Eintrags" "$(key MimeType)" "$(tag mediatype | sed 's/$/;/' | tr -d '\n')"
if ! grep -q '<summary xml:lang="de">.*verschlüsseln' "$metainfo" || ! grep -q '<p xml:lang="de">' "$metainfo"; then
  fail "AppStream ohne deutsche Zusammenfassung und Beschreibung"
fi
if ! grep -q '<content_rating type="oars-1\.[01]"' "$metainfo"; then
  fail "AppStream ohne Altersfreigabe (content_rating)"
fi

# --- The file type ---
update-mime-database "$share/mime" 2>/dev/null
# The database records the glob as case-sensitive, for every reader of it.
if ! grep -qx '[0-9]*:application/x-zeltra:\*\.zlt:cs' "$share/mime/globs2"; then
  fail "globs2 führt *.zlt nicht als groß-/kleinschreibungsgenau: $(grep zeltra "$share/mime/globs2" || true)"
fi

# Real zlt files, made by zeltra-cli, under names a user might give them.
files="$work/Meine Dateien"
mkdir -p "$files"
printf 'Ein Brief.\n' > "$files/brief.txt"
"$cli" "$files/brief.txt" "$files/brief.zlt" 2>/dev/null
for name in "archiv.tar.zlt" "brief 2.zlt" "BRIEF.ZLT" "brief.Zlt" "brief.zlt.txt"; do
  cp "$files/brief.zlt" "$files/$name"
done

# XDG_CURRENT_DESKTOP picks the reader xdg-mime asks: GNOME and its kin use
# gio, a plain X session Perl's File::MimeInfo. File::MimeInfo folds an
# unknown name to lower case and tries again, whatever the database says, so
# the upper-case rows are checked through gio only.
#   desktop | file name | type expected (x: application/x-zeltra, -: another)
while read -r desktop_name expected name; do
  name=${name//+/ }
  type=$("${session[@]}" XDG_CURRENT_DESKTOP="$desktop_name" xdg-mime query filetype "$files/$name" 2>&1 || true)
  if [ "$expected" = x ]; then
    expect_equal "xdg-mime query filetype $name ($desktop_name)" application/x-zeltra "$type"
  elif [ "$type" = application/x-zeltra ] || [ -z "$type" ]; then
    fail "xdg-mime query filetype $name ($desktop_name): »$type«, erwartet ein anderer Typ"
  fi
done <<'TABLE'
GNOME     x brief.zlt
GNOME     x archiv.tar.zlt
GNOME     x brief+2.zlt
GNOME     - BRIEF.ZLT
GNOME     - brief.Zlt
GNOME     - brief.zlt.txt
X-Generic x brief.zlt
X-Generic x archiv.tar.zlt
X-Generic x brief+2.zlt
X-Generic - brief.zlt.txt
TABLE

# --- The default program and xdg-open ---
update-desktop-database "$share/applications"
for desktop_name in GNOME X-Generic; do
  expect_equal "xdg-mime query default ($desktop_name)" "$app_id.desktop" \
    "$("${session[@]}" XDG_CURRENT_DESKTOP="$desktop_name" xdg-mime query default application/x-zeltra 2>&1 || true)"
done

# xdg-open runs the program the desktop entry names; a stand-in `zeltra`
# first in PATH records the arguments it gets. The generic opener wants a
# display to be named, though nothing is drawn.
cat > "$work/bin/zeltra" <<STANDIN
#!/bin/sh
for argument in "\$@"; do printf '%s\n' "\$argument"; done > "$work/arguments.tmp"
mv "$work/arguments.tmp" "$work/arguments"
STANDIN
chmod +x "$work/bin/zeltra"
for desktop_name in GNOME X-Generic; do
  for name in "brief.zlt" "brief 2.zlt"; do
    rm -f "$work/arguments"
    if ! "${session[@]}" DISPLAY=:99 XDG_CURRENT_DESKTOP="$desktop_name" xdg-open "$files/$name" >"$work/open.log" 2>&1; then
      fail "xdg-open $name ($desktop_name) schlug fehl: $(cat "$work/open.log")"
      continue
    fi
    # gio starts the program without waiting for it.
    for _ in $(seq 50); do
      [ -e "$work/arguments" ] && break
      sleep 0.1
    done
    expect_equal "Argumente von zeltra nach xdg-open $name ($desktop_name)" "$files/$name" \
      "$(cat "$work/arguments" 2>/dev/null || echo '(nicht gestartet)')"
  done
done

finish
