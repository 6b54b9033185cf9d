#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installed GNOME Files extension, loaded with the real Nautilus 4.0
# introspection data in a desktop session of its own (the installed MIME
# package and desktop entry first): encrypt for a plain file, decrypt for a
# .zlt file, nothing for a folder or for two files, and the chosen entry
# starts `zeltra` through its desktop entry with the file, whole, as its one
# argument (nautilus_menu.py).
#   test_nautilus_extension.sh BUILD_DIR ZELTRA_CLI
set -euo pipefail
build=$1 cli=$2
. "$(dirname "$0")/lib.sh"
make_temp_dir

if ! /usr/bin/python3 -c 'import gi; gi.require_version("Nautilus", "4.0")' 2>"$work/gi.log"; then
  fail "Nautilus 4.0 für python3-gi fehlt (gir1.2-nautilus-4.0, scripts/install-deps.sh): $(cat "$work/gi.log")"
  finish
fi

dest="$work/dest"
DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null
share="$dest/usr/share"
update-mime-database "$share/mime" 2>/dev/null

files="$work/Meine Dateien"
mkdir -p "$files/Ordner.zlt" "$work/bin" "$work/home"
plain="$files/-Anna's \"Brief\" 1.txt"
printf 'Ein Brief.\n' > "$plain"
"$cli" -q "$plain" "$files/Brief 2.zlt" 2>/dev/null || fail "zeltra-cli verschlüsselt nicht"

# The window, standing in: it writes down the arguments it gets.
cat > "$work/bin/zeltra" <<STANDIN
#!/bin/sh
for argument in "\$@"; do printf '%s\n' "\$argument"; done > "$work/arguments.tmp"
mv "$work/arguments.tmp" "$work/arguments"
STANDIN
chmod +x "$work/bin/zeltra"

if ! env -i PATH="$work/bin:/usr/bin:/bin" HOME="$work/home" LANG=C.UTF-8 \
  XDG_CONFIG_HOME="$work/home/config" XDG_CONFIG_DIRS="$work/home/config" \
  XDG_DATA_HOME="$work/home/data" XDG_DATA_DIRS="$share:/usr/share" GIO_USE_VFS=local \
  /usr/bin/python3 "$(dirname "$0")/nautilus_menu.py" "$share/nautilus-python/extensions/zeltra_menu.py" \
  "$plain" "$files/Brief 2.zlt" "$files/Ordner.zlt" "$work/arguments" >"$work/check.log" 2>&1; then
  fail "GNOME-Files-Erweiterung: $(cat "$work/check.log")"
fi

finish
