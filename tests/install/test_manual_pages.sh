#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The manual pages render without a warning from man or mandoc, carry a date
# and the version that `zeltra-cli --version` shows, break their German lines
# only at spaces and at hyphens of the text (groff's hyphenation patterns are
# English and would split German words wrongly), and the page of zeltra-cli documents what
# `zeltra-cli --help` shows: every option with its description, every exit
# status with its meaning, every word of the usage lines.
#   test_manual_pages.sh ZELTRA_CLI PAGE...
set -euo pipefail
cli=$1
shift
. "$(dirname "$0")/lib.sh"
make_temp_dir

# render PAGE: the page as a reader sees it, on lines long enough that no
# paragraph of it is broken, with typographic hyphens and minus signs as "-".
render() {
  LC_ALL=C.UTF-8 MANWIDTH=2000 MAN_KEEP_FORMATTING= man -E UTF-8 -l "$1" 2>/dev/null \
    | col -b | sed 's/\xe2\x80\x90/-/g; s/\xe2\x88\x92/-/g'
}
# One line, single blanks: the text independent of where lines break.
squeeze() { tr -s ' \n\t' '   ' | sed 's/^ //; s/ $//'; }

# line_end_hyphens PAGE WIDTH: for every line of the page rendered WIDTH
# columns wide that ends in a hyphen, the word it ends with and the first
# word of the next line, separated by a tab ("zlt-<tab>Datei").
line_end_hyphens() {
  LC_ALL=C.UTF-8 MANWIDTH=$2 MAN_KEEP_FORMATTING= man -E UTF-8 -l "$1" 2>/dev/null |
    col -b | sed 's/\xe2\x80\x90/-/g; s/\xe2\x88\x92/-/g' |
    awk 'broken != "" { print broken "\t" $1; broken = "" }
         /[^ -]-$/ { broken = $NF }'
}

version=$("$cli" --version | sed -n 's/^zeltra-cli //p')
[ -n "$version" ] || fail "zeltra-cli --version nennt keine Version"
cli_page=""
for page in "$@"; do
  warnings=$(LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null || true)
  [ -z "$warnings" ] || fail "$(basename "$page") rendert mit Warnungen: $warnings"
  # mandoc's checker is stricter than groff: style and portability too.
  lint=$(mandoc -T lint -W warning "$page" 2>&1) || fail "mandoc -T lint $(basename "$page"): $lint"
  date=$(sed -n 's/^\.TH [^ ]* [0-9] "\([^"]*\)".*/\1/p' "$page")
  if ! [[ "$date" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]] || ! LC_ALL=C date -d "$date" >/dev/null 2>&1; then
    fail "$(basename "$page") trägt kein Datum: $(grep '^\.TH' "$page")"
  fi
  text=$(render "$page")
  case "$text" in
    *BEZEICHNUNG*) ;;
    *) fail "$(basename "$page") ergibt keine Handbuchseite: »${text:0:200}«" ;;
  esac
  if ! grep -q "^\.TH .*\"Zeltra $version\"" "$page"; then
    fail "$(basename "$page") nennt nicht die Version $version: $(grep '^\.TH' "$page")"
  fi
  # Hyphenation would break a word where the page has none: a word broken
  # at a line-end hyphen must stand so in the unbroken text, joined
  # ("zlt-Datei") or with a space ("ver- oder entschlüsselt").
  unbroken=$(echo "$text" | squeeze)
  for width in 32 45 60 80; do
    while IFS=$'\t' read -r end start; do
      case "$unbroken" in
        *"$end$start"* | *"$end $start"*) ;;
        *) fail "$(basename "$page") trennt bei $width Spalten ein Wort: »$end$start«" ;;
      esac
    done < <(line_end_hyphens "$page" "$width")
  done
  case "$(basename "$page")" in
    zeltra-cli.1) cli_page=$page ;;
  esac
done

if [ -z "$cli_page" ]; then
  fail "keine Handbuchseite zeltra-cli.1 unter: $*"
  finish
fi

help=$("$cli" --help)
rendered=$(render "$cli_page" | squeeze)

# The help's option tables (headings ending in "Optionen:"): an entry
# starts with "  -o, --option ARGUMENT" or "      --option ARGUMENT", its
# description follows after two blanks or on deeper-indented lines.
options=$(echo "$help" | awk '
  /^[^ ]/ && /Optionen[^:]*:$/ { inside = 1; next }
  inside && /^[^ ]/ { inside = 0 }
  inside && /^ +-/ {
    if (entry) print entry
    rest = $0; sub(/^ +/, "", rest)
    gap = index(rest, "  ")
    entry = gap ? substr(rest, 1, gap - 1) "\t" substr(rest, gap) : rest "\t"
    next
  }
  inside && /^   / { entry = entry " " $0; next }
  END { if (entry) print entry }')
[ -n "$options" ] || fail "keine Optionen in zeltra-cli --help gefunden"
while IFS=$'\t' read -r heading description; do
  heading=$(echo "$heading" | squeeze)
  description=$(echo "$description" | squeeze)
  case "$rendered" in
    *"$heading $description"*) ;;
    *) fail "Handbuchseite beschreibt »$heading« nicht wie --help: »$description«" ;;
  esac
done <<< "$options"

# The exit statuses: "  N    meaning", continued on deeper-indented lines.
statuses=$(echo "$help" | awk '
  /^Rückgabewerte:/ { inside = 1; next }
  inside && /^[^ ]/ { inside = 0 }
  inside && /^  [0-9]/ { if (entry) print entry; entry = $0; next }
  inside && /^   / { entry = entry " " $0; next }
  END { if (entry) print entry }')
[ -n "$statuses" ] || fail "keine Rückgabewerte in zeltra-cli --help gefunden"
while read -r status meaning; do
  meaning=$(echo "$meaning" | squeeze)
  case "$rendered" in
    *" $status $meaning"*) ;;
    *) fail "Handbuchseite nennt Rückgabewert $status nicht als »$meaning«" ;;
  esac
done <<< "$statuses"

# Every usage line of the help appears in the page's synopsis.
while read -r usage; do
  usage=$(echo "$usage" | squeeze)
  for word in $usage; do
    case "$rendered" in
      *"$word"*) ;;
      *) fail "Aufruf aus --help nicht in der Handbuchseite: »$word«" ;;
    esac
  done
done < <(echo "$help" | sed -n '/^Aufruf:/,/^$/p' | sed '1d;/^$/d')

finish
