#!/bin/bash
# Remakes the pictures of docs/screenshots without a display (Qt's offscreen platform): the windows
# after a run of Emma against Jane Austen's other five novels (and of the first three against the other
# three, for the text columns), the two plots of orvalis-cli of Emma against all six, and its
# dispersion plot of "Elizabeth" in the six. Usage: scripts/screenshots.sh BUILD CORPUS_FOLDER OUTPUT_FOLDER [SCALE]
# With SCALE 2 the windows are drawn at twice their size on a screen of 1600 x 1000 pixels (800 x 500 at
# that scale), as a small high-density screen shows them; the plots are left out.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
corpus=${2:-../shared/corpora/austen}
out=${3:-docs/screenshots}
scale=${4:-1}
[ -f "$corpus/4-Emma.txt" ] || { echo "screenshots: no Austen novels in $corpus (CORPUS=folder)" >&2; exit 1; }
corpus=$(cd "$corpus" && pwd)
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/orvalis-screenshots.XXXXXX")
trap 'rm -rf "$work"' EXIT

# A screen as large as a desktop's, at 96 dots per inch, so that the windows keep their sizes; at
# scale 2 a small one.
if [ "$scale" = 2 ]; then
    width=1600 height=1000
    export QT_SCALE_FACTOR=2
else
    width=1920 height=1200
fi
cat >"$work/screen.json" <<JSON
{ "screens": [ { "name": "screen", "x": 0, "y": 0, "width": $width, "height": $height,
                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 } ] }
JSON
export QT_QPA_PLATFORM="offscreen:configfile=$work/screen.json"
export LC_ALL=C.UTF-8
# Run from beside the corpus folder, so that the lists show short names, the same on every machine.
cd "$(dirname "$corpus")"
novels=$(basename "$corpus")
"$build/tests/orvalis-screenshots" "$out" "$novels/4-Emma.txt" "$novels"/[12356]-*.txt
if [ "$scale" = 2 ]; then
    ls -1 "$out"
    exit 0
fi

# The plots as orvalis-cli draws them (PNG at twice the size of the drawing).
"$build/bin/orvalis-cli" -q --contains -e "$novels/4-Emma.txt" -r "$novels"/[1-6]-*.txt -o "$work/emma.tsv" \
    --plot "$out/plot-interval.png"
"$build/bin/orvalis-cli" -q --load "$work/emma.tsv" -o "$work/loaded.tsv" --plot "$out/plot-scatter.png" \
    --plot-kind scatter
"$build/bin/orvalis-cli" kwic -q Elizabeth -e "$novels"/[1-6]-*.txt -o "$work/elizabeth.tsv" \
    --plot "$out/plot-dispersion.png"
ls -1 "$out"
