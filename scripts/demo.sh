#!/bin/bash
# Explores one licence text against all the licence texts of /usr/share/common-licenses.
set -euo pipefail
build=${1:-build}
demo="$build/demo"
rm -rf "$demo"
mkdir -p "$demo/reference"
for f in /usr/share/common-licenses/*; do
    [ -f "$f" ] && cp "$f" "$demo/reference/$(basename "$f").txt"
done
explore="$demo/reference/GPL-3.txt"
[ -f "$explore" ] || explore=$(ls "$demo"/reference/*.txt | head -n 1)
echo "Keywords of $(basename "$explore") against $(ls "$demo"/reference | wc -l) licence texts:"
"$build/bin/orvalis-cli" --explore "$explore" --reference "$demo"/reference/*.txt --sort mr | head -n 23
