# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers shared by the installation tests; sourced, not run.
# Every check reports its own failure and the test goes on, so that one run
# shows everything that is wrong; finish gives the exit status.

failures=0

fail() {
  echo "FEHLER: $*" >&2
  failures=$((failures + 1))
}

# expect_equal WHAT EXPECTED ACTUAL
expect_equal() {
  if [ "$2" != "$3" ]; then
    fail "$1: erwartet »$2«, erhalten »$3«"
  fi
}

finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures Prüfung(en) fehlgeschlagen" >&2
    exit 1
  fi
  echo "alle Prüfungen bestanden"
}

# A private temporary folder, removed when the test ends.
make_temp_dir() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/zeltra-install-test.XXXXXX")
  trap 'rm -rf "$work"' EXIT
}

# The name desktops and software centres know the window by: the desktop
# entry, the AppStream metadata and the icon carry it.
app_id=org.example.zeltra

# The icon sizes rendered from the SVG, in pixels.
icon_sizes="16 22 24 32 48 64 128 256"

# expected_files PREFIX WITH_GUI WITH_WINDOW: every file an installation under
# PREFIX must hold, sorted, one per line.
expected_files() {
  local prefix=$1 with_gui=$2 with_window=$3 size
  {
    echo "$prefix/bin/zeltra-cli"
    echo "$prefix/share/man/man1/zeltra-cli.1.gz"
    echo "$prefix/share/man/de/man1/zeltra-cli.1.gz"
    echo "$prefix/share/bash-completion/completions/zeltra-cli"
    echo "$prefix/share/mime/packages/zeltra.xml"
    echo "$prefix/share/doc/zeltra/README.md.gz"
    if [ "$with_window" = 1 ]; then
      echo "$prefix/bin/zeltra"
    fi
    if [ "$with_gui" = 1 ]; then
      echo "$prefix/share/applications/$app_id.desktop"
      echo "$prefix/share/metainfo/$app_id.metainfo.xml"
      echo "$prefix/share/man/man1/zeltra.1.gz"
      echo "$prefix/share/man/de/man1/zeltra.1.gz"
      echo "$prefix/share/icons/hicolor/scalable/apps/$app_id.svg"
      for size in $icon_sizes; do
        echo "$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
      done
      context_menu_files "$prefix"
    fi
  } | LC_ALL=C sort
}

# context_menu_files PREFIX: the entries of the file managers' context
# menus, one per line.
context_menu_files() {
  local prefix=$1 direction
  for direction in encrypt decrypt; do
    echo "$prefix/share/file-manager/actions/$app_id.$direction.desktop"
    echo "$prefix/share/kio/servicemenus/$app_id.$direction.desktop"
    echo "$prefix/share/nemo/actions/$app_id.$direction.nemo_action"
  done
  echo "$prefix/share/nemo/actions/$app_id.plain-file"
  echo "$prefix/share/nautilus-python/extensions/zeltra_menu.py"
}

# png_size FILE: "WIDTHxHEIGHT" from the PNG header, or nothing when FILE is
# not a PNG.
png_size() {
  local signature
  signature=$(od -An -tx1 -N8 "$1" | tr -d ' \n')
  if [ "$signature" != 89504e470d0a1a0a ]; then
    return
  fi
  # The IHDR chunk: width and height as big-endian 32-bit numbers at 16 and 20.
  local width height
  width=$((16#$(od -An -tx1 -j16 -N4 "$1" | tr -d ' \n')))
  height=$((16#$(od -An -tx1 -j20 -N4 "$1" | tr -d ' \n')))
  echo "${width}x${height}"
}

# check_no_build_path BINARY: an installed program must not look for
# libraries in the build tree.
check_no_build_path() {
  if readelf -d "$1" | grep -E '\((RPATH|RUNPATH)\)' >/dev/null; then
    fail "$1 trägt einen Bibliothekspfad: $(readelf -d "$1" | grep -E 'RPATH|RUNPATH')"
  fi
}

# check_hardening PROGRAM: hardening-check finds PIE, the stack protector,
# _FORTIFY_SOURCE, RELRO and immediate binding in PROGRAM; its report goes to
# the log. hardening-check knows _FORTIFY_SOURCE only by the checking
# variants of libc functions; where the compiler proved every call safe there
# are none, and it answers "only unprotected functions found" (its documented
# false alarm). The caller proves the flag from the build then (blhc, the
# compile commands).
check_hardening() {
  local report feature answer
  report=$(hardening-check "$1" 2>&1 || true)
  echo "$report"
  for feature in "Position Independent Executable" "Stack protected" "Fortify Source functions" \
    "Read-only relocations" "Immediate binding"; do
    answer=$(sed -n "s/^ $feature: //p" <<< "$report")
    case "$feature: $answer" in
      *": yes"*) ;;
      "Fortify Source functions: no, only unprotected functions found!") ;;
      *) fail "hardening-check $(basename "$1"): $feature: »$answer«" ;;
    esac
  done
}
