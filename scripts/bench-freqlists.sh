#!/bin/bash
# A whole `--contains --all` run on two frequency lists (format 5): a Zipf-like reference list of 10^7
# tokens (about 1.2 million word types) and an explored list of 10^6 tokens drawn from it, the results
# written with -o. Compares its wall time with the literal statistics on the same lists (estimated by
# bench/freqlists_bench) and with the same job done by pandas and scipy (scripts/keywords_pandas.py),
# all in the same run, and prints its kernel time and peak memory beside the input's size (the second of
# three runs is the one compared).
#
#   scripts/bench-freqlists.sh BUILD_DIR        (a Release build with the benchmarks)
#   LISTS=folder scripts/bench-freqlists.sh ... (reuse lists generated before)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
scripts=$(cd "$(dirname "$0")" && pwd)
cli="$build/bin/orvalis-cli"
bench="$build/bench/freqlists_bench"
python=${PYTHON:-python3}
[ -x "$cli" ] || { echo "no $cli: build the command-line program first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (Debian package: time)" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/orvalis-freqlists.XXXXXX")
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8

lists=${LISTS:-$work/lists}
if [ ! -f "$lists/reference.tsv" ]; then
    echo "Generating the lists in $lists ..."
    "$python" "$scripts/gen_freqlists.py" "$lists"
fi
cat "$lists/reference.tsv" "$lists/explore.tsv" >/dev/null
input=$(($(stat -c %s "$lists/reference.tsv") + $(stat -c %s "$lists/explore.tsv")))

load=$(cut -d ' ' -f 1-3 /proc/loadavg)
# Three runs one after the other: the kernel's share depends on whether the memory the run takes was
# in use a moment before (the later runs) or has lain free a while (the first, on a virtual machine that
# hands long-free memory back to its host, which must supply it again).
runs=()
for i in 1 2 3; do
    /usr/bin/time -f "%e %M %U %S %R" -o "$work/time.txt" "$cli" -q -e "$lists/explore.tsv" \
        -r "$lists/reference.tsv" --explore-format freq --reference-format freq --contains --all \
        -o "$work/results.tsv"
    runs+=("$(cat "$work/time.txt")")
done
read -r wall kib user sys faults <<<"${runs[1]}"

literal=""
if [ -x "$bench" ]; then
    literal=$(ORVALIS_EXPLORE_LIST="$lists/explore.tsv" ORVALIS_REFERENCE_LIST="$lists/reference.tsv" \
        "$bench" --benchmark_filter=LiteralLimitsAll --benchmark_format=csv 2>/dev/null |
        awk -F, '/LiteralLimitsAll/ { for (i = 1; i <= NF; ++i) if ($i ~ /^[0-9.e+-]+$/) v = $i; print v }')
fi
pandas=""
if "$python" -c "import pandas, scipy" 2>/dev/null; then
    start=$(date +%s.%N)
    "$python" "$scripts/keywords_pandas.py" "$lists/explore.tsv" "$lists/reference.tsv" "$work/pandas.tsv"
    end=$(date +%s.%N)
    pandas=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.2f", e - s }')
fi

echo
printf 'Lists: %s bytes together; rows written: %s\n' "$input" "$(($(wc -l <"$work/results.tsv") - 3))"
printf 'Load average before the run: %s\n' "$load"
for i in 0 1 2; do
    read -r w k u s f <<<"${runs[$i]}"
    printf '%-40s %8.2f s (user %.2f s, kernel %.2f s: %.2f of user; %s page faults)\n' \
        "whole --all run (orvalis-cli), run $((i + 1))" "$w" "$u" "$s" \
        "$(awk -v u="$u" -v s="$s" 'BEGIN { print (u > 0 ? s / u : 0) }')" "$f"
done
printf '%-40s %8.1f MiB (3 x input + 100 MiB = %.1f MiB)\n' "peak memory" "$(awk -v k="$kib" 'BEGIN { print k / 1024 }')" \
    "$(awk -v b="$input" 'BEGIN { print 3 * b / 1048576 + 100 }')"
if [ -n "$literal" ]; then
    printf '%-40s %8.2f s: the run takes %.3f of it\n' "literal statistics (estimate)" "$literal" \
        "$(awk -v w="$wall" -v l="$literal" 'BEGIN { print w / l }')"
fi
if [ -n "$pandas" ]; then
    printf '%-40s %8.2f s: the run is %.1f times faster\n' "pandas + scipy (keywords_pandas.py)" "$pandas" \
        "$(awk -v w="$wall" -v p="$pandas" 'BEGIN { print p / w }')"
fi
