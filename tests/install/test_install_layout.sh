#!/usr/bin/env bash
# cmake --install into a temporary DESTDIR under several prefixes: exactly the
# expected files land under the prefix and nowhere else, the programs run from
# there, the icons have their sizes and the manual pages are the built ones.
#   test_install_layout.sh BUILD_DIR VERSION WITH_GUI WITH_WINDOW
set -euo pipefail
build=$1 version=$2 with_gui=$3 with_window=$4
. "$(dirname "$0")/lib.sh"
make_temp_dir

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
    gz="$root/share/man/man1/$page.1.gz"
    [ -e "$gz" ] || continue
    if ! gzip -t "$gz" 2>/dev/null; then
      fail "$gz ist kein gültiges gzip"
    elif ! zcat "$gz" | cmp -s - "$build/dist/man/$page.1"; then
      fail "$gz ist nicht die gebaute Handbuchseite $build/dist/man/$page.1"
    fi
  done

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
