#!/bin/bash
# Explores one licence text against all the licence texts of /usr/share/common-licenses, the
# explored one among them (hence --contains), and shows the strongest keywords.
set -euo pipefail
build=${1:-build}
demo="$build/demo"
rm -rf "$demo"
mkdir -p "$demo/reference"
for f in /usr/share/common-licenses/*; do
    [ -f "$f" ] && cp "$f" "$demo/reference/$(basename "$f").txt"
done
references=("$demo"/reference/*.txt)
explore="$demo/reference/GPL-3.txt"
[ -f "$explore" ] || explore=${references[0]}
echo "Keywords of $(basename "$explore") against ${#references[@]} licence texts that include it:"
# The whole table goes to a file, so that showing its start cannot cut the program's output short.
"$build/bin/orvalis-cli" --contains --explore "$explore" --reference "${references[@]}" --sort mr \
    >"$demo/keywords.tsv"
sed -n '1,23p' "$demo/keywords.tsv"
keywords=$(($(wc -l <"$demo/keywords.tsv") - 3))
echo "(the first $((keywords < 20 ? keywords : 20)) of $keywords keywords; all of them in $demo/keywords.tsv)"
