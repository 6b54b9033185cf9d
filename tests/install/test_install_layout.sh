#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# cmake --install into a temporary DESTDIR under several prefixes: exactly the
# expected files land under the prefix and nowhere else, the programs run from
# there, the icons have their sizes, the manual pages are the built ones, in
# the default and the German place where man finds them, and the bash
# completion is the one the build made from the option table.
#   test_install_layout.sh SOURCE_DIR BUILD_DIR VERSION WITH_GUI WITH_WINDOW
set -euo pipefail
source_dir=$1 build=$2 version=$3 with_gui=$4 with_window=$5
. "$(dirname "$0")/lib.sh"
make_temp_dir

# A German locale of its own, for man to look for German pages; the system
# need not have one.
mkdir -p "$work/locale"
localedef -i de_DE -f UTF-8 "$work/locale/de_DE.UTF-8" >"$work/localedef.log" 2>&1 ||
  fail "localedef de_DE.UTF-8 schlug fehl (Paket locales): $(cat "$work/localedef.log")"

for prefix in /usr /usr/local /opt/zeltra; do
  dest="$work/dest$(echo "$prefix" | tr / _)"
  if ! DESTDIR="$dest" cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
    fail "cmake --install mit Präfix $prefix schlug fehl: $(cat "$work/install.log")"
    continue
  fi

  actual=$(cd "$dest" && find . \( -type f -o -type l \) | sed 's|^\.||' | LC_ALL=C sort)
  expected=$(expected_files "$prefix" "$with_gui" "$with_window")
  if [ "$actual" != "$expected" ]; then
    fail "Präfix $prefix: installierte Dateien weichen ab:
$(diff <(echo "$expected") <(echo "$actual") || true)"
  fi

  root="$dest$prefix"
  for program in zeltra-cli zeltra; do
    [ -e "$root/bin/$program" ] || continue
    [ -x "$root/bin/$program" ] || fail "$prefix/bin/$program ist nicht ausführbar"
    check_no_build_path "$root/bin/$program"
  done
  if [ -x "$root/bin/zeltra-cli" ]; then
    expect_equal "installiertes zeltra-cli --version" "zeltra-cli $version" \
      "$("$root/bin/zeltra-cli" --version 2>&1 | head -n 1 || true)"
  fi

  for page in zeltra-cli zeltra; do
    for gz in "$root/share/man/man1/$page.1.gz" "$root/share/man/de/man1/$page.1.gz"; do
      [ -e "$gz" ] || continue
      if ! gzip -t "$gz" 2>/dev/null; then
        fail "$gz ist kein gültiges gzip"
      elif ! zcat "$gz" | cmp -s - "$build/dist/man/$page.1"; then
        fail "$gz ist nicht die gebaute Handbuchseite $build/dist/man/$page.1"
      fi
    done
    [ -e "$root/share/man/man1/$page.1.gz" ] || continue
    # man finds the German page for German readers, the other for the rest.
    expect_equal "man -w $page unter $prefix, deutsch" "$root/share/man/de/man1/$page.1.gz" \
      "$(LOCPATH="$work/locale" LC_ALL=de_DE.UTF-8 MANPATH="$root/share/man" man -w "$page" 2>&1 || true)"
    expect_equal "man -w $page unter $prefix, ohne Sprache" "$root/share/man/man1/$page.1.gz" \
      "$(LC_ALL=C.UTF-8 MANPATH="$root/share/man" man -w "$page" 2>&1 || true)"
  done

  completion="$root/share/bash-completion/completions/zeltra-cli"
  if [ -e "$completion" ] && ! cmp -s "$completion" "$build/dist/completion/zeltra-cli.bash"; then
    fail "$completion ist nicht die gebaute Ergänzung $build/dist/completion/zeltra-cli.bash"
  fi

  if [ "$with_gui" = 1 ]; then
    for size in $icon_sizes; do
      png="$root/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
      if [ -e "$png" ]; then
        expect_equal "Größe von $png" "${size}x${size}" "$(png_size "$png")"
      fi
    done
    svg="$root/share/icons/hicolor/scalable/apps/$app_id.svg"
    if [ -e "$svg" ] && ! grep -q '<svg ' "$svg"; then
      fail "$svg ist kein SVG"
    fi
  fi
done

finish
