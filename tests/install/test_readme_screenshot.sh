#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/make-screenshot.sh photographs the real window: the picture has the
# window's size (469 pixels wide, the client area's 328 rows plus the menu
# bar) and shows its dark red background, not an empty display.
#   test_readme_screenshot.sh SOURCE_DIR ZELTRA
set -euo pipefail
source_dir=$1 zeltra=$2
. "$(dirname "$0")/lib.sh"
make_temp_dir

if ! "$source_dir/scripts/make-screenshot.sh" "$work/shot.png" "$zeltra" >"$work/log" 2>&1; then
  fail "scripts/make-screenshot.sh schlug fehl: $(cat "$work/log")"
  finish
fi

size=$(png_size "$work/shot.png")
width=${size%x*} height=${size#*x}
expect_equal "Breite des Bildes" 469 "$width"
if [ -z "$height" ] || [ "$height" -le 328 ] || [ "$height" -gt 378 ]; then
  fail "Höhe des Bildes $height: erwartet 328 Zeilen und eine Menüleiste"
fi

# Share of pixels in the window's background colour, red 64, green 0, blue 0.
share=$(stream -map rgb -storage-type char "$work/shot.png" - | od -An -v -tu1 -w3 |
  awk '{ total++ } $1 == 64 && $2 == 0 && $3 == 0 { red++ } END { if (total) print int(100 * red / total); else print 0 }')
if [ "$share" -lt 30 ]; then
  fail "nur $share % der Pixel in der Hintergrundfarbe des Fensters"
fi

finish
