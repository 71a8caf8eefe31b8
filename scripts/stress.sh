#!/bin/bash
# Whole analyses on inputs at the edges. SCALE=1 is the full size (about 1 GB of input per case);
# CI runs SCALE=100, a hundredth of it. Each case checks its result and reports peak memory.
set -euo pipefail
build=${1:-build}
scale=${SCALE:-1}
cli="$(cd "$build" && pwd)/bin/orvalis-cli"
work=$(mktemp -d "${TMPDIR:-/tmp}/orvalis-stress.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
export LC_ALL=C
failures=0

# Runs the CLI under /usr/bin/time; prints the case, its wall time and peak memory.
measure() {
    local name=$1
    shift
    if /usr/bin/time -f "%e %M" -o time.txt "$cli" "$@" >out.txt 2>err.txt; then
        status=0
    else
        status=$?
    fi
    read -r seconds kib < <(tail -n 1 time.txt)
    printf '%-34s exit %d  %7.2f s  peak %8.1f MiB\n' "$name" "$status" "$seconds" "$(awk "BEGIN { print $kib / 1024 }")"
}

# The sizes in the case names, as the scale makes them: bytes (1 GB, 10 MB) and counts (10^5, 2500).
bytes() { awk -v n="$1" 'BEGIN { split("B kB MB GB", unit); i = 1; while (n >= 1000 && i < 4) { n /= 1000; i++ }; printf "%g %s", n, unit[i] }'; }
count() {
    local n=$1 power=0
    while [ "$n" -gt 1 ] && [ $((n % 10)) = 0 ]; do n=$((n / 10)) power=$((power + 1)); done
    if [ "$n" = 1 ]; then echo "10^$power"; else echo "$1"; fi
}

# The reference total: the first line of a results file, without its byte-order mark.
total() { head -n 1 "$1" | tr -d '\r' | sed 's/^\xEF\xBB\xBF//'; }

check() {
    if ! eval "$1"; then
        echo "  FAILED: $2"
        head -c 600 err.txt
        failures=$((failures + 1))
    fi
}

python3 - "$scale" <<'PY'
import os, sys
scale = int(sys.argv[1])
words = [b"the", b"of", b"and", b"corpus", b"keyword", b"limit", b"sample", b"ratio"]
# 1. One line of about 1 GB (at SCALE=1): words and no line break.
target = 1_000_000_000 // scale
chunk = b" ".join(words[i % len(words)] for i in range(100_000)) + b" "
with open("noline.txt", "wb") as f:
    written = tokens = 0
    while written < target:
        f.write(chunk)
        written += len(chunk)
        tokens += 100_000
open("noline.tokens", "w").write(str(tokens))
# 2. One token of 100 million word characters, beside two short types.
with open("longword.txt", "wb") as f:
    f.write(b"a" * (100_000_000 // scale) + b" b c\n")
# 3. 10^5 files of one word each, and the list of their names.
os.makedirs("many", exist_ok=True)
with open("many.list", "w") as names:
    for i in range(100_000 // scale):
        name = f"many/{i}.txt"
        with open(name, "w") as f:
            f.write("w" + "".join(chr(97 + int(d)) for d in str(i % 1000)) + "\n")
        names.write(name + "\n")
# 4. A frequency list of 10^7 distinct types.
total = 0
with open("freq.txt", "w") as f:
    for i in range(10_000_000 // scale):
        f.write(f"type{i}\t{(i % 97) + 1}\n")
        total += (i % 97) + 1
open("freq.tokens", "w").write(str(total % 2**32))
# 5. Counts past 2^32: three lines of 2147483647 for one type.
with open("wrap.txt", "w") as f:
    f.write("w\t2147483647\n" * 3 + "v\t5\n")
with open("small.txt", "w") as f:
    f.write("the corpus keyword keyword ratio\n")
PY

measure "$(bytes $((1000000000 / scale))) line without a break" -e small.txt -r noline.txt --all -o r1.tsv
check '[ $status = 0 ]' "exit status"
check "[ \"\$(total r1.tsv)\" = \$((\$(cat noline.tokens) + 5)) ]" "token total of the reference"

measure "a token of $(count $((100000000 / scale))) word characters" -e small.txt -r longword.txt --all -o r2.tsv
check '[ $status = 0 ]' "exit status"
check '[ "$(total r2.tsv)" = 8 ]' "token total of the reference"

measure "$(count $((100000 / scale))) files of one word" --explore small.txt --reference-list many.list --all -o r3.tsv
check '[ $status = 0 ]' "exit status"
check "[ \"\$(total r3.tsv)\" = $((100000 / scale + 5)) ]" "token total of the reference"

measure "$(count $((10000000 / scale))) distinct types (format 5)" -e small.txt -r freq.txt --reference-format freq --all -o r4.tsv
check '[ $status = 0 ]' "exit status"
check "[ \$(wc -l <r4.tsv) -ge $((10000000 / scale)) ]" "one row per type"
check "[ \"\$(total r4.tsv)\" = \$((\$(cat freq.tokens) + 5)) ]" "token total of the reference"

measure "counts past 2^32" -e small.txt -r wrap.txt --reference-format freq --all -o r5.tsv
check '[ $status = 0 ]' "exit status"
check '[ "$(total r5.tsv)" = 6442450951 ]' "token total past 2^32, exact"

# 6. A results file of 10^6 rows with long word types, loaded, sorted by type and saved again.
python3 - "$scale" <<'PY'
import sys
scale = int(sys.argv[1])
rows = 1_000_000 // scale
with open("big.tsv", "w", newline="") as f:
    f.write("\ufeff100000000\r\n1000000\r\nheader\r\n")
    for i in range(rows):
        f.write(f"{'x' * 200}{i}\t{(i % 1000) / 7:.6f}\t{i}\t{i % 50}\t{i % 7}\t{i % 11 + 1}\r\n")
PY
measure "$(count $((1000000 / scale))) result rows, long types" --load big.tsv --sort type -o sorted.tsv
check '[ $status = 0 ]' "exit status"
check "[ \$(wc -l <sorted.tsv) = \$(wc -l <big.tsv) ]" "every row kept"

echo "stress cases failed: $failures"
[ "$failures" = 0 ]
