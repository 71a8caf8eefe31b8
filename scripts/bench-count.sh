#!/bin/bash
# orvalis-cli count on a generated corpus of TOKENS tokens (10^7 by default) in 10 files: its throughput
# against the counting of a keyword run that reads the same files as its reference corpus, the lists
# of two halves counted side by side (xargs -P 2) and combined, checked against the list of the whole,
# and the time one machine would take to count 2^32 - 1 tokens at that speed.
#
#   scripts/bench-count.sh BUILD_DIR            (a Release build)
#   TOKENS=100000000 scripts/bench-count.sh ...  (a larger sample)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
tokens=${TOKENS:-10000000}
scripts=$(cd "$(dirname "$0")" && pwd)
cli="$build/bin/orvalis-cli"
[ -x "$cli" ] || { echo "no $cli: build the command-line program first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (Debian package: time)" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/orvalis-count.XXXXXX")
trap 'rm -rf "$work"' EXIT
export LC_ALL=C

echo "Generating the corpus in $work ..."
python3 "$scripts/gen_corpus.py" "$tokens" "$work/parts" --files 10
python3 "$scripts/gen_corpus.py" 10000 "$work/explore.txt" --seed 2
sync
cat "$work"/parts/part*.txt >/dev/null
bytes=$(cat "$work"/parts/part*.txt | wc -c)
read -r words _ < <(cat "$work"/parts/part*.txt | wc -w)

# Runs a command under /usr/bin/time; "wall user sys peak_kib" in $timing.
timed() {
    /usr/bin/time -f "%e %U %S %M" -o "$work/time.txt" "$@"
    timing=$(tail -n 1 "$work/time.txt")
}

load=$(cut -d ' ' -f 1-3 /proc/loadavg)
# The counting of a keyword run: the same files as its reference corpus, a small text to explore,
# positive keywords only, so that the statistics take next to nothing.
timed "$cli" -q -e "$work/explore.txt" -r "$work"/parts/part*.txt -o "$work/run.tsv"
run=$timing
timed "$cli" count -q "$work"/parts/part*.txt -o "$work/whole.tsv"
count=$timing
timed "$cli" count -q --format freq "$work/whole.tsv" -o "$work/again.tsv"
reload=$timing
cmp -s "$work/whole.tsv" "$work/again.tsv" || { echo "the list read back differs" >&2; exit 1; }

# Two shards counted side by side, then their lists combined.
start=$(date +%s.%N)
printf '%s\n' "first part00[0-4].txt" "second part00[5-9].txt" | xargs -P 2 -L 1 sh -c \
    'cd "$0/parts" && exec "$1" count -q $3 -o "$0/$2.tsv"' "$work" "$cli"
timed "$cli" count -q --format freq "$work/first.tsv" "$work/second.tsv" -o "$work/combined.tsv"
end=$(date +%s.%N)
cmp -s "$work/whole.tsv" "$work/combined.tsv" || { echo "the combined list differs" >&2; exit 1; }

types=$(wc -l <"$work/whole.tsv")
list_bytes=$(stat -c %s "$work/whole.tsv")
echo
printf 'Corpus: %s tokens (wc -w), %.1f MiB in 10 files; the list: %s word types, %.1f MiB\n' \
    "$words" "$(awk -v b="$bytes" 'BEGIN { print b / 1048576 }')" "$types" \
    "$(awk -v b="$list_bytes" 'BEGIN { print b / 1048576 }')"
printf 'Load average before the runs: %s\n' "$load"
printf '%-44s %9s %9s %11s %10s\n' "run" "wall (s)" "CPU (s)" "peak (MiB)" "MiB/s"
row() {
    local name=$1 wall=$2 user=$3 sys=$4 kib=$5 size=$6
    awk -v n="$name" -v w="$wall" -v u="$user" -v s="$sys" -v k="$kib" -v b="$size" 'BEGIN {
        printf "%-44s %9.2f %9.2f %11.1f %10.0f\n", n, w, u + s, k / 1024, b / 1048576 / (w > 0 ? w : 0.01) }'
}
# shellcheck disable=SC2086
row "keyword run (the counting of the reference)" $run "$bytes"
# shellcheck disable=SC2086
row "count, list written" $count "$bytes"
# shellcheck disable=SC2086
row "count --format freq of that list" $reload "$list_bytes"
awk -v a="${run%% *}" -v b="${count%% *}" 'BEGIN { printf "count / keyword run: %.2f of its time\n", b / a }'
awk -v s="$start" -v e="$end" 'BEGIN { printf "two halves side by side, then combined: %.2f s wall; same bytes as the whole\n", e - s }'
awk -v w="${count%% *}" -v t="$words" 'BEGIN {
    r = t / w; printf "at %.1f million tokens/s, 4,294,967,295 tokens take %.0f s (%.1f min) on this machine\n",
        r / 1e6, 4294967295 / r, 4294967295 / r / 60 }'
