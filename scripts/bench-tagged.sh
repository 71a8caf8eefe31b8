#!/bin/bash
# The tagged formats on one core against the usual shell tools, on a generated corpus of about MIB
# mebibytes of CoNLL-U (500 by default) and the same tokens as vertical text and as XML:
#   orvalis-cli count --attribute lemma   against   cut -f3 FILE | LC_ALL=C sort | uniq -c
#   orvalis-cli count --format xml        against   xmllint --stream --noout FILE
# and the peak memory of counting a CoNLL-U file twice that size. Each pair runs alternately, RUNS
# times (3 by default), on the core CORE (default: the last one).
#
#   scripts/bench-tagged.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
mib=${MIB:-500}
runs=${RUNS:-3}
core=${CORE:-$(($(nproc) - 1))}
scripts=$(cd "$(dirname "$0")" && pwd)
cli="$build/bin/orvalis-cli"
[ -x "$cli" ] || { echo "no $cli: build the command-line program first" >&2; exit 1; }
command -v xmllint >/dev/null || { echo "xmllint is missing (Debian package: libxml2-utils)" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/orvalis-tagged.XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "Generating about $mib MiB of CoNLL-U in $work ..."
python3 "$scripts/gen_tagged.py" "$mib" "$work/c"
# Vertical text is shorter per token: repeated to the size of the CoNLL-U file.
while [ "$(stat -c %s "$work/v.vert" 2>/dev/null || echo 0)" -lt "$(stat -c %s "$work/c.conllu")" ]; do
    cat "$work/c.vert" >>"$work/v.vert"
done
rm "$work/c.vert"

# Runs a command on one core under /usr/bin/time; "wall user peak_kib" in $timing.
timed() {
    /usr/bin/time -f "%e %U %M" -o "$work/time.txt" taskset -c "$core" "$@"
    timing=$(tail -n 1 "$work/time.txt")
}
mib_of() { awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%.0f", b / 1048576 }'; }

printf 'Load average before the runs: %s; core %s\n' "$(cut -d ' ' -f 1-3 /proc/loadavg)" "$core"
printf '%-58s %9s %9s %11s\n' "run" "wall (s)" "CPU (s)" "peak (MiB)"
row() { read -r wall user peak <<<"$timing"; printf '%-58s %9s %9s %11.1f\n' "$1" "$wall" "$user" "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')"; }
for file in "$work/c.conllu" "$work/v.vert"; do
    format=conllu
    [[ $file == *.vert ]] && format=vertical
    cat "$file" >/dev/null
    for ((i = 0; i < runs; i++)); do
        timed "$cli" count -q --format "$format" --attribute lemma "$file" -o "$work/list.tsv"
        row "orvalis-cli count --format $format --attribute lemma ($(mib_of "$file") MiB)"
        timed sh -c 'cut -f3 "$1" | LC_ALL=C sort | uniq -c >"$2"' sh "$file" "$work/uniq.txt"
        row "cut -f3 | LC_ALL=C sort | uniq -c"
    done
done
cat "$work/c.xml" >/dev/null
for ((i = 0; i < runs; i++)); do
    timed "$cli" count -q --format xml --attribute lemma "$work/c.xml" -o "$work/list.tsv"
    row "orvalis-cli count --format xml --attribute lemma ($(mib_of "$work/c.xml") MiB)"
    timed xmllint --stream --noout "$work/c.xml"
    row "xmllint --stream --noout"
done
cat "$work/c.conllu" "$work/c.conllu" >"$work/big.conllu"
rm "$work/c.xml" "$work/v.vert"
timed "$cli" count -q --format conllu --attribute lemma+tag "$work/big.conllu" -o "$work/list.tsv"
row "orvalis-cli count, CoNLL-U of $(mib_of "$work/big.conllu") MiB, lemma+tag"
