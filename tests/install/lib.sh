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

# The icon sizes rendered from the SVG, in pixels.
icon_sizes="16 22 24 32 48 64 128 256"

# expected_files PREFIX WITH_GUI WITH_WINDOW: every file an installation under
# PREFIX must hold, sorted, one per line.
expected_files() {
  local prefix=$1 with_gui=$2 with_window=$3 size
  {
    echo "$prefix/bin/zeltra-cli"
    echo "$prefix/share/man/man1/zeltra-cli.1.gz"
    echo "$prefix/share/mime/packages/zeltra.xml"
    if [ "$with_window" = 1 ]; then
      echo "$prefix/bin/zeltra"
    fi
    if [ "$with_gui" = 1 ]; then
      echo "$prefix/share/applications/zeltra.desktop"
      echo "$prefix/share/man/man1/zeltra.1.gz"
      echo "$prefix/share/icons/hicolor/scalable/apps/zeltra.svg"
      for size in $icon_sizes; do
        echo "$prefix/share/icons/hicolor/${size}x${size}/apps/zeltra.png"
      done
    fi
  } | LC_ALL=C sort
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
