#!/bin/bash
# A corpus counted in 64 shards side by side with GNU parallel, the shard lists combined by
# `orvalis-cli count --format freq`: the same bytes as one `count` of the whole corpus, with the case
# kept and folded, and the combined list as a reference corpus gives the results of the texts.
# Exits 77 (skipped) where GNU parallel is not installed (Debian package: parallel).
#
#   tests/cli/shards_test.sh ORVALIS_CLI
set -euo pipefail
cli=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
if ! parallel --version 2>/dev/null | grep -q '^GNU parallel'; then
    echo "GNU parallel is not installed (Debian package: parallel): skipped"
    exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/orvalis-shards.XXXXXX")
trap 'rm -rf "$work"' EXIT
export LC_ALL=C
cd "$work"

# 64 shards of running text: Zipf-like words in mixed case, some with letters beyond ASCII, lines of
# different lengths, a byte-order mark on some.
python3 - shards <<'PYTHON'
import os, random, sys
out = sys.argv[1]
os.makedirs(out)
rng = random.Random(64)
stems = ["the", "of", "and", "corpus", "word", "text", "keyword", "\u00e9t\u00e9", "\u010desk\u00fd",
         "\u03bb\u03cc\u03b3\u03bf\u03c2", "stra\u00dfe", "na\u00efve", "a", "be", "sea", "shard"]
letters = "etaoinshrdlcumwfgypbvkjxqz"
words = stems + sorted({"".join(rng.choices(letters, k=rng.randrange(2, 12))) for _ in range(3000)})
weights = [1.0 / (rank + 1) for rank in range(len(words))]
for shard in range(64):
    lines = []
    for _ in range(rng.randrange(50, 400)):
        tokens = rng.choices(words, weights=weights, k=rng.randrange(1, 20))
        tokens = [t.upper() if rng.random() < 0.1 else t.capitalize() if rng.random() < 0.2 else t for t in tokens]
        lines.append(" ".join(tokens) + rng.choice([".", ",", "", " --"]))
    text = ("\ufeff" if shard % 5 == 0 else "") + "\n".join(lines) + "\n"
    with open(os.path.join(out, "shard%02d.txt" % shard), "w", encoding="utf-8") as f:
        f.write(text)
PYTHON

status=0
for fold in "" "--ignore-case"; do
    # Each shard counted by its own job, four at a time; any failure stops the lot.
    parallel --will-cite -j 4 --halt now,fail=1 "$cli" count -q $fold {} -o {.}.tsv ::: shards/shard*.txt
    "$cli" count -q --format freq shards/shard*.tsv -o combined.tsv
    "$cli" count -q $fold shards/shard*.txt -o whole.tsv
    if cmp -s combined.tsv whole.tsv; then
        echo "64 shard lists combined ${fold:-(case kept)}: the same bytes as the whole ($(wc -l <whole.tsv) word types)"
    else
        echo "FAILED: the combined shard lists ${fold:-(case kept)} differ from the list of the whole" >&2
        diff combined.tsv whole.tsv | head >&2 || true
        status=1
    fi
    rm -f shards/shard*.tsv
done

# The combined list as the reference corpus of a keyword run: the results of the texts themselves.
parallel --will-cite -j 4 --halt now,fail=1 "$cli" count -q {} -o {.}.tsv ::: shards/shard*.txt
"$cli" count -q --format freq shards/shard*.tsv -o combined.tsv
"$cli" -q -e shards/shard07.txt -r combined.tsv --reference-format freq --contains --all -o from-list.tsv
"$cli" -q -e shards/shard07.txt -r shards/shard*.txt --contains --all -o from-texts.tsv
if cmp -s <(sort from-list.tsv) <(sort from-texts.tsv); then
    echo "a keyword run on the combined list gives the results of the run on the texts"
else
    echo "FAILED: the keyword run on the combined list differs from the run on the texts" >&2
    status=1
fi
exit $status
