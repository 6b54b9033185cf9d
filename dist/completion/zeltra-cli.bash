# bash completion for zeltra-cli                          -*- shell-script -*-
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Installed as share/bash-completion/completions/zeltra-cli, where
# bash-completion loads it on first use; it needs nothing of bash-completion's
# own helpers, so `source`-ing it into any bash works as well.

# Every option of zeltra-cli, in the order they are offered, each with the
# kind of value it takes:
#   flag    no value
#   file    a file name ("-" is standard input)
#   folder  a folder name
#   depth   a key depth
#   text    free text, nothing to offer
# A new option, short or long, is one more entry here.
_zeltra_cli_options=(
    -w:text --walzenstellung:text -n:text --walzennummern:text
    -t:depth --schluesseltiefe:depth -s:file --schluessel-datei:file
    -a:flag --schluessel-abfragen:flag -E:file --einstellung-datei:file
    -e:flag --verschluesseln:flag -d:flag --entschluesseln:flag --endung:text
    --schluessel:flag --ersetzen:flag --mehrere:flag --ziel-ordner:folder
    --pruefen:flag -q:flag --leise:flag --quiet:flag -h:flag --help:flag
    -V:flag --version:flag
)

# The older names, still understood: their values complete as the new
# names' do, but they are not offered.
_zeltra_cli_aliases=(
    --walze:text --nummer:text --tiefe:depth --kennwort-datei:file
    --kennwort-abfragen:flag --einstellungsdatei:file --kennwort:flag
)

# _zeltra_cli_option_kind OPTION: prints the kind of OPTION's value; fails
# when OPTION is none of zeltra-cli's.
_zeltra_cli_option_kind() {
    local entry
    for entry in "${_zeltra_cli_options[@]}" "${_zeltra_cli_aliases[@]}"; do
        if [[ ${entry%:*} == "$1" ]]; then
            echo "${entry##*:}"
            return 0
        fi
    done
    return 1
}

# _zeltra_cli_values KIND CURRENT: fills COMPREPLY with the values of KIND
# that start with CURRENT.
_zeltra_cli_values() {
    local kind=$1 cur=$2
    COMPREPLY=()
    case $kind in
        depth) mapfile -t COMPREPLY < <(compgen -W '16 32 64 128' -- "$cur") ;;
        file)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            ;;
        folder)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -d -- "$cur")
            ;;
    esac
}

_zeltra_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev="" option="" prefix="" kind i
    if ((COMP_CWORD > 0)); then
        prev=${COMP_WORDS[COMP_CWORD - 1]}
    fi

    # After "--" every word is a file.
    for ((i = 1; i < COMP_CWORD; i++)); do
        if [[ ${COMP_WORDS[i]} == -- ]]; then
            _zeltra_cli_values file "$cur"
            return 0
        fi
    done

    # The value of an option: "--tiefe 3", or "--tiefe=3", which bash splits
    # at "=" into "--tiefe" "=" "3" (or leaves whole when "=" is no word
    # break).
    if [[ $cur == "=" ]]; then
        option=$prev cur=""
    elif [[ $prev == "=" ]] && ((COMP_CWORD > 1)); then
        option=${COMP_WORDS[COMP_CWORD - 2]}
    elif [[ $cur == --*=* ]]; then
        option=${cur%%=*} prefix=${cur%%=*}= cur=${cur#*=}
    else
        option=$prev
    fi
    kind=$(_zeltra_cli_option_kind "$option") || kind=""
    if [[ -n $kind && $kind != flag ]]; then
        _zeltra_cli_values "$kind" "$cur"
        if [[ -n $prefix ]]; then
            COMPREPLY=("${COMPREPLY[@]/#/$prefix}")
        fi
        return 0
    fi

    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "${_zeltra_cli_options[*]%:*}" -- "$cur")
        return 0
    fi
    _zeltra_cli_values file "$cur"
    return 0
}

complete -F _zeltra_cli zeltra-cli
