#!/bin/bash
# The bash completion of orvalis-cli, driven as bash drives it: options from the help, format names,
# sort keys, commands, and file names where a file is expected.
# Usage: completion_test.sh COMPLETION_FILE ORVALIS_CLI
set -uo pipefail
completion=$(realpath "$1") cli=$(realpath "$2")
for base in /usr/share/bash-completion/bash_completion /etc/bash_completion; do
    [ -f "$base" ] && break
done
[ -f "$base" ] || { echo "bash-completion is not installed"; exit 1; }
# shellcheck disable=SC1090
source "$base"
# shellcheck disable=SC1090
source "$completion"

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder" && touch novel.txt notes.txt && mkdir corpus

failures=0
# complete WORDS...: the completions of the last word.
complete_words()
{
    COMP_WORDS=("$cli" "$@")
    COMP_CWORD=$#
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _orvalis_cli "$cli" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | xargs
}
expect()
{
    local want=$1
    shift
    local got
    got=$(complete_words "$@")
    if [ "$got" != "$want" ]; then
        echo "FAIL: orvalis-cli $*<TAB>: got '$got', want '$want'"
        failures=$((failures + 1))
    fi
}

expect "--explore --explore-format --explore-list" --expl
expect "--reference --reference-format --reference-list" -e novel.txt --ref
expect "arabic" --explore-format ar
expect "freq freqtexts" -e novel.txt --reference-format f
expect "lcl" --sort l
expect "lemma lemma+tag" count --attribute lem
expect "conllu" -e novel.conllu --explore-format co
expect "notes.txt novel.txt" -e n
expect "corpus notes.txt novel.txt" -o ""
expect "notes.txt novel.txt" -e novel.txt -r corpus n
expect "" --level ""
expect "" --min-freq ""
expect "notes.txt novel.txt" -e novel.txt --stop-list n
# Every option of the help completes (by its long name where it has one, as bash completions do).
all=$(complete_words -)
for option in $("$cli" --help | sed -n 's/^ \+\(-[^ =]*\).*/\1/p' | sed 's/.*,//'); do
    [[ " $all " == *" $option "* ]] || { echo "FAIL: $option does not complete"; failures=$((failures + 1)); }
done
# The commands of the help complete as the first word, with their own options.
for command in $("$cli" --help | sed -n '/^Commands/,$ s/^  \([a-z][a-z0-9-]*\)  .*/\1/p'); do
    expect "$command" "$command"
    own=$(complete_words "$command" -)
    [ -n "$own" ] || { echo "FAIL: $command has no options to complete"; failures=$((failures + 1)); }
done
[ $failures -eq 0 ] && echo "completion: OK"
exit $((failures > 0))
