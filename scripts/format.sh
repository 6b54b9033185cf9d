#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# clang-format over the project's own sources (.clang-format at the top):
#   scripts/format.sh           formats them in place
#   scripts/format.sh --check   changes nothing, fails where one differs
# The format and check-format targets of the build and the test command run
# this script; the list of files is kept here only.
set -euo pipefail
cd "$(dirname "$0")/.."

clang_format="${CLANG_FORMAT:-clang-format}"
if ! command -v "$clang_format" >/dev/null; then
  echo "$clang_format fehlt (Debian-Paket clang-format; scripts/install-deps.sh test installiert es)." >&2
  exit 2
fi

mapfile -d '' files < <(find src tests bench -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)

case "${1:-}" in
  "")
    "$clang_format" -i "${files[@]}"
    ;;
  --check)
    if ! "$clang_format" --dry-run --Werror "${files[@]}"; then
      echo "Die Quellen weichen von .clang-format ab (oben aufgeführt). Formatieren mit:" >&2
      echo "  cmake --build build --target format    (oder: scripts/format.sh)" >&2
      exit 1
    fi
    ;;
  *)
    echo "Aufruf: $0 [--check]" >&2
    exit 2
    ;;
esac
