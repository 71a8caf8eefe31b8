#!/bin/bash
# The text columns on many texts: FILES explored files of TOKENS tokens each (10^4 x 10^4 by default)
# against a reference corpus of REF_FILES files of REF_TOKENS tokens each (10^3 x 10^5), timed with the
# export (which counts the texts) and without it, against a build of the program before the text
# columns (BASELINE, an orvalis-cli) when given. Prints wall time and peak memory, round by round, the
# two programs alternating.
#
#   scripts/bench-texts.sh BUILD_DIR [BASELINE_CLI]
#   FILES=1000 REF_FILES=100 scripts/bench-texts.sh build   (a quick run)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
baseline=${2:-}
files=${FILES:-10000}
tokens=${TOKENS:-10000}
ref_files=${REF_FILES:-1000}
ref_tokens=${REF_TOKENS:-100000}
rounds=${ROUNDS:-3}
cpus=${CPUS:-0-3}
scripts=$(cd "$(dirname "$0")" && pwd)
cli="$build/bin/orvalis-cli"
[ -x "$cli" ] || { echo "no $cli: build the command-line program first" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/orvalis-texts.XXXXXX")
trap 'rm -rf "$work"' EXIT
export LC_ALL=C

echo "Generating $files explored and $ref_files reference files in $work ..."
python3 "$scripts/gen_texts.py" "$files" "$tokens" "$work/explore" --seed 2
python3 "$scripts/gen_texts.py" "$ref_files" "$ref_tokens" "$work/reference" --seed 3
cat "$work"/explore/names.txt "$work"/reference/names.txt | xargs cat >/dev/null

run() { # name program args...
    local name=$1 program=$2
    shift 2
    /usr/bin/time -f "$name %e s %M KiB" -o "$work/time.txt" taskset -c "$cpus" "$program" -q \
        --explore-list "$work/explore/names.txt" --reference-list "$work/reference/names.txt" "$@"
    cat "$work/time.txt"
}
echo "Load average before: $(cut -d ' ' -f 1-3 /proc/loadavg); CPUs $cpus"
for ((r = 1; r <= rounds; ++r)); do
    if [ -n "$baseline" ]; then
        run "before, results file + export" "$baseline" -o "$work/before.tsv" --export "$work/before.csv"
    fi
    run "now, results file + export with the text columns" "$cli" -o "$work/now.tsv" --export "$work/now.csv"
    if [ -n "$baseline" ]; then
        run "before, results file only" "$baseline" -o "$work/before-only.tsv"
    fi
    run "now, results file only" "$cli" -o "$work/now-only.tsv"
done
if [ -n "$baseline" ]; then
    cmp "$work/before.tsv" "$work/now.tsv" && cmp "$work/before.tsv" "$work/now-only.tsv" \
        && echo "The results files are the same."
    cut -d, -f1-12 "$work/before.csv" | tr -d "\r" | cmp - <(cut -d, -f1-12 "$work/now.csv" | tr -d "\r") >/dev/null 2>&1 \
        && echo "The first twelve export columns are the same." || true
fi
