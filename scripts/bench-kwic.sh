#!/bin/bash
# orvalis-cli kwic against the search a user would type instead, `rg -n -w WORD` (or `grep -n -w -F`
# where ripgrep is missing), on one text of about SIZE_MB megabytes made of the English texts (*.txt) of
# the folders given, repeated: a frequent word and a rare one, on one core and on five, the two programs
# run in turn, RUNS times each. Prints the median wall time of each, their ratio, and the peak memory.
#
#   scripts/bench-kwic.sh BUILD_DIR FOLDER...     (a Release build; e.g. the Austen and KJV corpora)
#   SIZE_MB=100 RUNS=3 WORDS="the Elinor" CORES="0 0-4" scripts/bench-kwic.sh ...
set -euo pipefail
build=$(cd "${1:?a build folder}" && pwd)
shift
[ $# -gt 0 ] || { echo "give one or more folders of English .txt files" >&2; exit 1; }
size_mb=${SIZE_MB:-500}
runs=${RUNS:-5}
words=${WORDS:-the Elinor}
cores=${CORES:-0 0-4}
cli="$build/bin/orvalis-cli"
[ -x "$cli" ] || { echo "no $cli: build the command-line program first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (Debian package: time)" >&2; exit 1; }
if command -v rg >/dev/null; then
    other=(rg -n -w)
else
    other=(grep -n -w -F)
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/orvalis-kwic.XXXXXX")
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8

echo "Making a text of about $size_mb MB from $* ..."
shopt -s nullglob
files=()
for folder in "$@"; do
    files+=("$folder"/*.txt)
done
[ ${#files[@]} -gt 0 ] || { echo "no .txt files in $*" >&2; exit 1; }
while [ "$(stat -c %s "$work/text.txt" 2>/dev/null || echo 0)" -lt $((size_mb * 1000000)) ]; do
    cat "${files[@]}" >>"$work/text.txt"
done
cat "$work/text.txt" >/dev/null # into the page cache

# Runs a command on CPUs $1, its output to a file (not /dev/null, which some tools notice and stop
# early for); "wall peak_kib" in $timing, the lines written in $lines.
timed() {
    local cpus=$1
    shift
    taskset -c "$cpus" /usr/bin/time -f "%e %M" -o "$work/time.txt" "$@" >"$work/out.txt"
    timing=$(tail -n 1 "$work/time.txt")
    lines=$(wc -l <"$work/out.txt")
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf 'Text: %.0f MB; load average before the runs: %s\n' \
    "$(awk -v b="$(stat -c %s "$work/text.txt")" 'BEGIN { print b / 1e6 }')" "$(cut -d ' ' -f 1-3 /proc/loadavg)"
printf '%-8s %-6s %10s %10s %8s %12s %12s %10s %10s\n' word cpus "kwic (s)" "${other[0]} (s)" ratio \
    "kwic lines" "${other[0]} lines" "kwic MiB" "${other[0]} MiB"
for word in $words; do
    for cpus in $cores; do
        : >"$work/a" && : >"$work/b" && : >"$work/am" && : >"$work/bm"
        for ((i = 0; i < runs; i++)); do
            timed "$cpus" "$cli" kwic -q "$word" -e "$work/text.txt"
            echo "${timing% *}" >>"$work/a"
            echo "${timing#* }" >>"$work/am"
            kwic_lines=$((lines - 1)) # the header
            timed "$cpus" "${other[@]}" "$word" "$work/text.txt"
            echo "${timing% *}" >>"$work/b"
            echo "${timing#* }" >>"$work/bm"
            other_lines=$lines
        done
        a=$(median <"$work/a")
        b=$(median <"$work/b")
        printf '%-8s %-6s %10.2f %10.2f %8.2f %12s %12s %10.0f %10.0f\n' "$word" "$cpus" "$a" "$b" \
            "$(awk -v a="$a" -v b="$b" 'BEGIN { print (b > 0 ? a / b : 0) }')" "$kwic_lines" "$other_lines" \
            "$(sort -g "$work/am" | tail -n 1 | awk '{ print $1 / 1024 }')" \
            "$(sort -g "$work/bm" | tail -n 1 | awk '{ print $1 / 1024 }')"
    done
done
echo "kwic prints a line per hit, ${other[0]} one per line holding the word; the ratio is kwic / ${other[0]}."
