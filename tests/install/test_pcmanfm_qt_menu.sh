#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The context menu of a real file manager, PCManFM-Qt, on a virtual X
# display: with the installed files in a desktop session of its own, a
# right-click on a file whose name has blanks, a quote and a leading dash
# offers "Mit Zeltra verschlüsseln" (and not "Mit Zeltra entschlüsseln");
# choosing it opens the installed window with that file, whole, as its one
# argument, the file as its source and the derived name as its target. The
# window's fields are read through AT-SPI (pcmanfm_qt_menu.py).
#   test_pcmanfm_qt_menu.sh BUILD_DIR
set -euo pipefail
build=$1
. "$(dirname "$0")/lib.sh"
make_temp_dir

for tool in pcmanfm-qt Xvfb xdotool dbus-run-session /usr/bin/python3; do
  command -v "$tool" >/dev/null || { fail "$tool fehlt (scripts/install-deps.sh installiert es)"; finish; }
done

dest="$work/dest"
DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null
share="$dest/usr/share"
update-mime-database "$share/mime" 2>/dev/null

files="$work/Meine Dateien"
mkdir -p "$files" "$work/home" "$work/runtime" "$work/out"
chmod 700 "$work/runtime"
name="-Anna's Brief (Entwurf).txt"
printf 'Ein Brief.\n' > "$files/$name"

# The virtual display, on a free number it reports itself.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 300); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { fail "Xvfb startete nicht: $(cat "$work/xvfb.log")"; finish; }

# A desktop session of its own: the installed programs and data first, no
# settings of the user running the test, a session bus for the file manager
# and the accessibility bus. Qt reaches the accessibility bus only when asked
# to (the variable is Qt's own; Zeltra inherits it from the file manager).
if ! env -i PATH="$dest/usr/bin:/usr/bin:/bin" HOME="$work/home" LANG=C.UTF-8 \
  DISPLAY=":$(cat "$work/display")" XDG_RUNTIME_DIR="$work/runtime" \
  XDG_CONFIG_HOME="$work/home/config" XDG_CONFIG_DIRS="$work/home/config" \
  XDG_DATA_HOME="$work/home/data" XDG_DATA_DIRS="$share:/usr/share" \
  GIO_USE_VFS=local QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} \
  dbus-run-session -- /usr/bin/python3 "$(dirname "$0")/pcmanfm_qt_menu.py" \
  "$files" "$name" "Mit Zeltra verschlüsseln" "$work/out" >"$work/driver.log" 2>&1; then
  fail "PCManFM-Qt: $(grep -v -e 'fd limit' -e 'Activating' -e 'activated' "$work/driver.log" | tail -n 20)"
  finish
fi

menu=$(cat "$work/out/menu")
grep -qx "Mit Zeltra verschlüsseln" <<< "$menu" || fail "Kontextmenü ohne »Mit Zeltra verschlüsseln«: $menu"
if grep -qx "Mit Zeltra entschlüsseln" <<< "$menu"; then
  fail "Kontextmenü einer einfachen Datei mit »Mit Zeltra entschlüsseln«: $menu"
fi
# The file manager ran the installed window with the file as one argument.
expect_equal "Befehlszeile des Fensters" "zeltra|$files/$name|" \
  "$(tr '\0' '|' < "$work/out/argv")"
expect_equal "Quelldatei" "$files/$name" "$(cat "$work/out/Quelldatei")"
expect_equal "Zieldatei" "$files/-Anna's Brief (Entwurf).zlt" "$(cat "$work/out/Zieldatei")"

finish
