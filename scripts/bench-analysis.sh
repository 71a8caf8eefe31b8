#!/bin/bash
# The whole analysis on a large generated corpus: a reference corpus of TOKENS tokens (10^8 by
# default) read as one file and as 100 files, against a text of EXPLORE_TOKENS tokens (10^6) to
# explore. Prints the wall time and peak memory of both runs, checks that they give the same results,
# and compares the speed of counting running text with `wc -w` on the same file.
#
#   scripts/bench-analysis.sh BUILD_DIR            (a Release build)
#   TOKENS=10000000 scripts/bench-analysis.sh ...  (a quick run)
#
# The generator writes whole blocks of 200,000 tokens, so each of the 100 files holds at least that
# many; the token count printed is the one actually read.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
tokens=${TOKENS:-100000000}
explore_tokens=${EXPLORE_TOKENS:-1000000}
scripts=$(cd "$(dirname "$0")" && pwd)
cli="$build/bin/orvalis-cli"
[ -x "$cli" ] || { echo "no $cli: build the command-line program first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (Debian package: time)" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/orvalis-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
export LC_ALL=C

echo "Generating the corpus in $work ..."
# The one file is the 100 files joined, so that both readings must give the same results.
python3 "$scripts/gen_corpus.py" "$tokens" "$work/parts" --files 100
cat "$work"/parts/part*.txt >"$work/reference.txt"
python3 "$scripts/gen_corpus.py" "$explore_tokens" "$work/explore.txt" --seed 2
# Written out and read once, so that the runs read from the page cache, not while it is flushed.
sync
cat "$work/reference.txt" "$work"/parts/part*.txt "$work/explore.txt" >/dev/null
reference_bytes=$(stat -c %s "$work/reference.txt")
largest_bytes=$reference_bytes
read -r reference_tokens _ < <(wc -w "$work/reference.txt")

mib() { awk -v b="$1" 'BEGIN { printf "%.1f", b / 1048576 }'; }

# Runs the analysis under /usr/bin/time; leaves the results in $work/$1.tsv and
# "wall peak_kib user sys" in $timing.
analyse() {
    local out=$1
    shift
    /usr/bin/time -f "%e %M %U %S" -o "$work/time.txt" \
        "$cli" -q -e "$work/explore.txt" -r "$@" -o "$work/$out.tsv"
    timing=$(tail -n 1 "$work/time.txt")
}

load=$(cut -d ' ' -f 1-3 /proc/loadavg)
analyse one "$work/reference.txt"
one=$timing
analyse many "$work"/parts/part*.txt
many=$timing

echo
printf 'Reference corpus: %s tokens, %s MiB; explored text: %s tokens\n' \
    "$reference_tokens" "$(mib "$reference_bytes")" "$explore_tokens"
printf 'Load average before the runs: %s\n' "$load"
printf '%-26s %9s %9s %11s %21s\n' "run" "wall (s)" "CPU (s)" "peak (MiB)" "peak / largest file"
row() {
    local name=$1 wall=$2 kib=$3 user=$4 sys=$5 largest=$6
    printf '%-26s %9.2f %9.2f %11.1f %21.2f\n' "$name" "$wall" "$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')" \
        "$(awk -v k="$kib" 'BEGIN { print k / 1024 }')" "$(awk -v k="$kib" -v b="$largest" 'BEGIN { print k * 1024 / b }')"
}
read -r wall kib user sys <<<"$one"
row "reference as one file" "$wall" "$kib" "$user" "$sys" "$largest_bytes"
one_wall=$wall
read -r wall kib user sys <<<"$many"
row "reference as 100 files" "$wall" "$kib" "$user" "$sys" "$(stat -c %s "$work/parts/part000.txt")"

status=0
if cmp -s <(sort "$work/one.tsv") <(sort "$work/many.tsv"); then
    echo "One file and 100 files give the same results file (lines sorted)."
else
    echo "FAILED: one file and 100 files give different results." >&2
    status=1
fi

# Counting speed: the whole analysis over the reference bytes, `wc -w` over the same file, and the
# counting benchmark (format 0 alone) when the build has it.
echo
start=$(date +%s.%N)
wc -w "$work/reference.txt" >/dev/null
end=$(date +%s.%N)
wc_rate=$(awk -v b="$reference_bytes" -v s="$start" -v e="$end" 'BEGIN { printf "%.0f", b / 1048576 / (e - s) }')
printf '%-44s %8s MiB/s\n' "whole analysis, reference as one file" \
    "$(awk -v b="$reference_bytes" -v s="$one_wall" 'BEGIN { printf "%.0f", b / 1048576 / s }')"
printf '%-44s %8s MiB/s\n' "wc -w on the same file (C locale)" "$wc_rate"
bench="$build/bench/counting_bench"
if [ -x "$bench" ]; then
    rate=$("$bench" --benchmark_filter='^StandardText100MB/' --benchmark_format=csv 2>/dev/null |
        awk -F, '/StandardText100MB/ { printf "%.0f", $6 / 1048576 }')
    kept=$("$bench" --benchmark_filter='^ReadAndCut100MB/' --keep-files 2>/dev/null |
        sed -n 's/^Generated files kept in //p')
    start=$(date +%s.%N)
    wc -w "$kept/english.txt" >/dev/null
    end=$(date +%s.%N)
    bytes=$(stat -c %s "$kept/english.txt")
    printf '%-44s %8s MiB/s\n' "counting_bench, format 0 (100 MB English)" "$rate"
    printf '%-44s %8s MiB/s\n' "wc -w on that text (C locale)" \
        "$(awk -v b="$bytes" -v s="$start" -v e="$end" 'BEGIN { printf "%.0f", b / 1048576 / (e - s) }')"
    rm -rf "$kept"
fi
exit $status
