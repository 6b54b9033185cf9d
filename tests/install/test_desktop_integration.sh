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

# --- The context menus of the file managers ---
# entry FILE GROUP KEY: the value of KEY in [GROUP] of a key file.
entry() {
  awk -v group="[$2]" -v key="$3" '
    /^\[/ { inside = ($0 == group); next }
    inside && index($0, key "=") == 1 { print substr($0, length(key) + 2) }' "$1"
}
# validate_format FILE ALLOWED: desktop-file-validate knows the syntax of
# key files but not the file managers' own keys and types; only complaints
# matching the extended regular expression ALLOWED (those keys) may remain.
validate_format() {
  local report
  report=$(desktop-file-validate "$1" 2>&1 | grep -Ev "$2" || true)
  [ -z "$report" ] || fail "desktop-file-validate $(basename "$1"): $report"
}
# Every entry starts the window as a double-click does: the program and the
# file of the desktop entry's Exec line.
exec_line=$(key Exec)
for direction in encrypt decrypt; do
  case $direction in
    encrypt) label="Mit Zeltra verschlüsseln" ;;
    decrypt) label="Mit Zeltra entschlüsseln" ;;
  esac
  # The freedesktop file-manager actions (PCManFM, PCManFM-Qt, Caja).
  action="$share/file-manager/actions/$app_id.$direction.desktop"
  validate_format "$action" 'value "Action" for key "Type"|key "(Tooltip|Profiles)" in group "Desktop Entry"'
  expect_equal "$direction: Type" Action "$(entry "$action" "Desktop Entry" Type)"
  expect_equal "$direction: Name" "$label" "$(entry "$action" "Desktop Entry" Name)"
  expect_equal "$direction: Icon" "$icon" "$(entry "$action" "Desktop Entry" Icon)"
  profile="X-Action-Profile $(entry "$action" "Desktop Entry" Profiles | tr -d ';')"
  expect_equal "$direction: Exec" "$exec_line" "$(entry "$action" "$profile" Exec)"
  expect_equal "$direction: SelectionCount" "=1" "$(entry "$action" "$profile" SelectionCount)"
  expect_equal "$direction: Schemes" "file;" "$(entry "$action" "$profile" Schemes)"
  # KDE's service menus (Dolphin).
  service="$share/kio/servicemenus/$app_id.$direction.desktop"
  validate_format "$service" 'key "(MimeType|Actions)" is present in group "Desktop Entry", but the type is "Service"|"all/allfiles"|key "ExcludeServiceTypes"'
  [ -x "$service" ] || fail "$service ist nicht ausführbar (KIO liest ihn dann nur, wenn root ihn besitzt)"
  expect_equal "$direction: Type (KDE)" Service "$(entry "$service" "Desktop Entry" Type)"
  expect_equal "$direction: Actions (KDE)" "$direction;" "$(entry "$service" "Desktop Entry" Actions)"
  expect_equal "$direction: X-KDE-RequiredNumberOfUrls" 1 "$(entry "$service" "Desktop Entry" X-KDE-RequiredNumberOfUrls)"
  expect_equal "$direction: X-KDE-Protocols" file "$(entry "$service" "Desktop Entry" X-KDE-Protocols)"
  expect_equal "$direction: Name (KDE)" "$label" "$(entry "$service" "Desktop Action $direction" Name)"
  expect_equal "$direction: Icon (KDE)" "$icon" "$(entry "$service" "Desktop Action $direction" Icon)"
  expect_equal "$direction: Exec (KDE)" "$exec_line" "$(entry "$service" "Desktop Action $direction" Exec)"
  # Nemo's actions: %F is Nemo's code for the selected paths, each passed
  # whole; one file (s).
  nemo="$share/nemo/actions/$app_id.$direction.nemo_action"
  expect_equal "$direction: Name (Nemo)" "$label" "$(entry "$nemo" "Nemo Action" Name)"
  expect_equal "$direction: Icon-Name (Nemo)" "$icon" "$(entry "$nemo" "Nemo Action" Icon-Name)"
  expect_equal "$direction: Exec (Nemo)" "${exec_line%\%f}%F" "$(entry "$nemo" "Nemo Action" Exec)"
  expect_equal "$direction: Selection (Nemo)" s "$(entry "$nemo" "Nemo Action" Selection)"
  expect_equal "$direction: UriScheme (Nemo)" file "$(entry "$nemo" "Nemo Action" UriScheme)"
done
# The types each entry is for: every file but a folder and a Zeltra file,
# and Zeltra files.
for file in file-manager/actions/$app_id.encrypt.desktop; do
  expect_equal "MimeTypes (verschlüsseln)" "all/allfiles;!application/x-zeltra;" \
    "$(entry "$share/$file" "X-Action-Profile datei" MimeTypes)"
done
expect_equal "MimeTypes (entschlüsseln)" "application/x-zeltra;" \
  "$(entry "$share/file-manager/actions/$app_id.decrypt.desktop" "X-Action-Profile datei" MimeTypes)"
kde="$share/kio/servicemenus/$app_id"
expect_equal "MimeType (KDE, verschlüsseln)" "all/allfiles;" "$(entry "$kde.encrypt.desktop" "Desktop Entry" MimeType)"
expect_equal "ExcludeServiceTypes (KDE)" application/x-zeltra "$(entry "$kde.encrypt.desktop" "Desktop Entry" ExcludeServiceTypes)"
expect_equal "MimeType (KDE, entschlüsseln)" "application/x-zeltra;" "$(entry "$kde.decrypt.desktop" "Desktop Entry" MimeType)"
nemo="$share/nemo/actions/$app_id"
expect_equal "Extensions (Nemo, verschlüsseln)" "nodirs;" "$(entry "$nemo.encrypt.nemo_action" "Nemo Action" Extensions)"
expect_equal "Conditions (Nemo, verschlüsseln)" "exec <$app_id.plain-file>;" \
  "$(entry "$nemo.encrypt.nemo_action" "Nemo Action" Conditions)"
expect_equal "Mimetypes (Nemo, entschlüsseln)" "application/x-zeltra;" "$(entry "$nemo.decrypt.nemo_action" "Nemo Action" Mimetypes)"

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

# Nemo shows "Mit Zeltra verschlüsseln" when the program beside its action
# succeeds with the selection: one regular file that is not a Zeltra file.
#   expected status | selection (+ for a blank)
mkdir -p "$files/Ordner"
while read -r expected selection; do
  arguments=()
  for name in $selection; do arguments+=("$files/${name//+/ }"); done
  status=0
  "$share/nemo/actions/$app_id.plain-file" "${arguments[@]}" || status=$?
  if { [ "$expected" = 0 ] && [ "$status" != 0 ]; } || { [ "$expected" != 0 ] && [ "$status" = 0 ]; }; then
    fail "$app_id.plain-file $selection: Status $status, erwartet $expected"
  fi
done <<'TABLE'
0 brief.txt
0 BRIEF.ZLT
0 brief.zlt.txt
1 brief.zlt
1 brief+2.zlt
1 Ordner
1 fehlt.txt
1 brief.txt brief.zlt.txt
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
    # gio starts the program without waiting for it; half a minute at most
    # on a busy machine.
    for _ in $(seq 300); do
      [ -e "$work/arguments" ] && break
      sleep 0.1
    done
    expect_equal "Argumente von zeltra nach xdg-open $name ($desktop_name)" "$files/$name" \
      "$(cat "$work/arguments" 2>/dev/null || echo '(nicht gestartet)')"
  done
done

finish
