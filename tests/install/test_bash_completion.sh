#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The bash completion of zeltra-cli, as bash runs it: the file registers its
# function for zeltra-cli, which offers exactly the options that
# `zeltra-cli --help` lists, the key depths after --tiefe, folders after
# --ziel-ordner, files after the file options, as operands and after "--",
# and nothing after an option that takes free text.
#   test_bash_completion.sh COMPLETION_FILE ZELTRA_CLI
set -euo pipefail
completion=$(realpath "$1") cli=$2
. "$(dirname "$0")/lib.sh"
make_temp_dir

# complete_line WORD...: the completions offered for the last WORD (which
# may be empty) of the command line "zeltra-cli WORD...", sorted, on one
# line. Runs in a bash of its own with nothing but the completion file.
complete_line() {
  (cd "$work/files" && env -i PATH="$PATH" HOME="$work" bash --norc --noprofile -c '
    set -u
    . "$1"
    shift
    COMP_WORDS=(zeltra-cli "$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _zeltra_cli
    printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd " "' bash "$completion" "$@")
}

# expect_completion EXPECTED WORD...
expect_completion() {
  local expected=$1
  shift
  expect_equal "Ergänzung von »zeltra-cli $*«" "$expected" "$(complete_line "$@" 2>&1)"
}

mkdir -p "$work/files/klar" "$work/files/archiv"
touch "$work/files/brief.txt" "$work/files/brief.zlt" "$work/files/bericht mit Leerzeichen.pdf" \
  "$work/files/-strich.txt" "$work/files/klar/alt.zlt"

# --- Registration ---
registered=$(bash --norc --noprofile -c '. "$1"; complete -p zeltra-cli' bash "$completion" 2>&1 || true)
expect_equal "complete -p zeltra-cli" "complete -F _zeltra_cli zeltra-cli" "$registered"

# --- The options are those of --help ---
# Every option in the usage lines and the option tables of the help.
help_options=$("$cli" --help | sed -n '/^Aufruf:/,/^$/p; /Optionen[^:]*:$/,/^$/p' |
  grep -oE '(^|[[ ,])--?[A-Za-z][A-Za-z-]*' | sed 's/^[[ ,]//' | LC_ALL=C sort -u | paste -sd " ")
[ -n "$help_options" ] || fail "keine Optionen in zeltra-cli --help gefunden"
expect_equal "angebotene Optionen gegen --help" "$help_options" "$(complete_line -)"
expect_equal "angebotene Optionen nach »--« gegen --help" \
  "$(tr ' ' '\n' <<< "$help_options" | grep '^--' | paste -sd " ")" "$(complete_line --)"

# --- Options and values, a table: the completions, sorted as "C" sorts them,
# then the words after "zeltra-cli", separated by "~"; the last is the one
# being completed and may be empty.
while IFS='|' read -r expected words; do
  expected=$(echo "$expected" | sed 's/^ *//; s/ *$//')
  words=$(echo "$words" | sed 's/^ *//; s/ *$//')
  # A last marker keeps a trailing empty word, which read would drop.
  IFS='~' read -r -a argv <<< "$words~."
  expect_completion "$expected" "${argv[@]:0:${#argv[@]}-1}"
done <<'TABLE'
--schluessel --schluessel-abfragen --schluessel-datei --schluesseltiefe | --schl
--ziel-ordner                                                    | --z
--einstellung-datei --endung --entschluesseln --ersetzen         | --e
128 16 32 64                                                     | --schluesseltiefe~
128 16 32 64                                                     | -t~
128 16 32 64                                                     | --tiefe~
128                                                              | --tiefe~12
128 16 32 64                                                     | --schluesseltiefe~=~
32                                                               | --schluesseltiefe~=~3
--schluesseltiefe=32                                             | --schluesseltiefe=3
--tiefe=32                                                       | --tiefe=3
archiv klar                                                      | --ziel-ordner~
klar                                                             | --mehrere~--ziel-ordner~k
klar                                                             | --ziel-ordner~=~k
brief.txt brief.zlt                                              | --schluessel-datei~br
brief.txt brief.zlt                                              | -s~br
brief.txt brief.zlt                                              | --kennwort-datei~br
bericht mit Leerzeichen.pdf brief.txt brief.zlt                  | --einstellung-datei~b
brief.txt brief.zlt                                              | --walze~QWERTZ~br
bericht mit Leerzeichen.pdf                                      | --tiefe~32~bericht
klar/alt.zlt                                                     | --mehrere~klar/
-strich.txt                                                      | --~-s
-strich.txt                                                      | --mehrere~--~brief.txt~-s
-strich.txt archiv bericht mit Leerzeichen.pdf brief.txt brief.zlt klar | --ersetzen~
-strich.txt archiv bericht mit Leerzeichen.pdf brief.txt brief.zlt klar |
                                                                 | --walze~
                                                                 | -w~
                                                                 | --endung~
                                                                 | --nummer~31
                                                                 | --walze~=~
TABLE

finish
