#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders Zeltra's icon from its SVG into square PNGs, one per size:
#   render-icons.sh SVG OUTPUT_DIR SIZE...
# writes OUTPUT_DIR/SIZExSIZE/NAME.png for every SIZE, NAME being the SVG's
# file name without .svg.
# Needs rsvg-convert (Debian package librsvg2-bin), or the program named by
# RSVG_CONVERT.
set -euo pipefail

if [ $# -lt 3 ]; then
  echo "Aufruf: $0 SVG AUSGABEORDNER GRÖSSE..." >&2
  exit 2
fi
svg=$1
out=$2
shift 2
name=$(basename "$svg" .svg)

for size in "$@"; do
  mkdir -p "$out/${size}x${size}"
  "${RSVG_CONVERT:-rsvg-convert}" --width "$size" --height "$size" --format png \
    --output "$out/${size}x${size}/$name.png" "$svg"
done
