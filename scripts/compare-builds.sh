#!/bin/bash
# Runs two builds of orvalis-cli on the same inputs and compares every byte they write: results files
# (Save and --load), the results lines on stdout, batch output, CSV and workbook exports (each part of
# the workbook on its own), count lists, keyword-in-context lines, plots, and stderr and the exit
# status. For checking that a change of the code left what a user sees as it was.
#
#   scripts/compare-builds.sh OLD_BUILD NEW_BUILD [OUT] [CORPORA]
#
# OUT (default: a new temporary folder) receives old/CASE/ and new/CASE/ with what each program wrote
# (stdout, stderr, status and its files) and differences.txt. CORPORA is a folder of real texts laid out
# as kjv/, austen/, quran-ar/, encodings/, freq-presage/, austen-tagged/ (left out when absent); the
# generated inputs (scripts/gen_corpus.py, scripts/gen_freqlists.py) are always run. Locales beyond C
# are compiled into OUT/locales with localedef when it is there. Exit status 0 when nothing differs.
set -euo pipefail
old=$(cd "$1" && pwd)/bin/orvalis-cli
new=$(cd "$2" && pwd)/bin/orvalis-cli
out=${3:-$(mktemp -d "${TMPDIR:-/tmp}/orvalis-compare.XXXXXX")}
corpora=${4:-}
scripts=$(cd "$(dirname "$0")" && pwd)
for cli in "$old" "$new"; do
    [ -x "$cli" ] || { echo "no $cli" >&2; exit 2; }
done
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -rf "$out/old" "$out/new" "$out/run"
gen=$out/inputs
export LC_ALL=C.UTF-8

# Inputs: a corpus of 10^6 tokens in 10 files and a text of 10^5 tokens; frequency lists of 10^6
# tokens and of 10^5 drawn from them.
if [ ! -f "$gen/done" ]; then
    rm -rf "$gen"
    mkdir -p "$gen"
    python3 "$scripts/gen_corpus.py" 1000000 "$gen/ref" --files 10 >/dev/null
    python3 "$scripts/gen_corpus.py" 100000 "$gen/explore.txt" --seed 2 >/dev/null
    python3 "$scripts/gen_freqlists.py" "$gen/lists" --tokens 1000000 --explore 100000 >/dev/null
    # Word types that spreadsheets, XML and plots must take care of, one a line (format 2), and a
    # results file with an MR too large for plain digits.
    python3 - "$gen" <<'PYTHON'
import sys
folder = sys.argv[1]
hostile = ["=SUM(A1)", "+1", "-minus", "@at", "\tx", "_x0041_", "a\x01b", "\ufffe", "x" * 100,
           "\u00e9" * 70, "<tag>&amp;", "\"quoted\"", "semi;colon", "comma,", "\U0001F600"]
with open(f"{folder}/hostile.txt", "w", encoding="utf-8", newline="\n") as f:
    for i, word in enumerate(hostile):
        f.write((word + "\n") * (40 + 7 * i))
with open(f"{folder}/plain.txt", "w", encoding="utf-8", newline="\n") as f:
    for i in range(400):
        f.write(f"w{i % 37}\n")
rows = [("huge", "1E300", 5, 900, 3, 7), ("large", "2.5E16", 1, 800, 2, 6), ("small", "1.5", 9, 50, 1, 30),
        ("=cmd", "3", 4, 60, 1, 20), ("y" * 90, "2", 7, 40, 1, 20)]
with open(f"{folder}/loaded.tsv", "w", encoding="utf-8-sig", newline="\r\n") as f:
    f.write("100000\n2000\n")
    f.write("Type\tMR (Minimal Ratio)\tFreq. in the ref. text (out of 100000 tokens)\t"
            "Freq. in the subtext (out of 2000 tokens)\tLower confidence limit\tUpper confidence limit\n")
    for row in rows:
        f.write("\t".join(str(v) for v in row) + "\n")
PYTHON
    touch "$gen/done"
fi

# Locales with another decimal separator, collation and code page, where localedef can make them.
locales=$out/locales
if command -v localedef >/dev/null && [ ! -d "$locales/cs_CZ.UTF-8" ]; then
    mkdir -p "$locales"
    for l in cs_CZ.UTF-8 cs_CZ.CP1250 ru_RU.CP1251 de_DE.ISO-8859-1 en_US.CP1252; do
        localedef -i "${l%%.*}" -f "${l#*.}" "$locales/$l" 2>/dev/null || true
    done
fi
export LOCPATH=$locales

# c CASE [VAR=VALUE ...] -- ARG ...: one call of each program in OUT/SIDE/CASE, ARG "@" standing for the
# program; calls of the same CASE run one after the other in its folder, numbered.
c() {
    local name=$1
    shift
    local vars=()
    while [ "$1" != -- ]; do
        vars+=("$1")
        shift
    done
    shift
    local side cli dir n args a
    for side in old new; do
        [ $side = old ] && cli=$old || cli=$new
        # Both run in the same folder, so that the names in their messages are the same.
        dir=$out/run/$name
        mkdir -p "$out/$side/$name" "$out/run"
        mv "$out/$side/$name" "$dir"
        n=$(find "$dir" -maxdepth 1 -name 'stdout.*' | wc -l)
        args=()
        for a in "$@"; do
            if [ "$a" = @ ]; then args+=("$cli"); else args+=("$a"); fi
        done
        (cd "$dir" && env "${vars[@]}" "${args[@]}" >"stdout.$n" 2>"stderr.$n" </dev/null; echo $? >"status.$n") ||
            true
        mv "$dir" "$out/$side/$name"
    done
}

g=$gen
ref=("$g"/ref/part*.txt)
run=(@ -q -e "$g/explore.txt" -r "${ref[@]}")
lists=(@ -q -e "$g/lists/explore.tsv" -r "$g/lists/reference.tsv" --explore-format freq --reference-format freq)

c gen-save -- "${run[@]}" -o r.tsv
c gen-save -- @ -q --load r.tsv --sort type -o loaded-type.tsv
c gen-save -- @ -q --load r.tsv --sort ucl --ascending
c gen-stdout-all -- "${run[@]}" --all
c gen-ignore-case -- "${run[@]}" --all --ignore-case -o r.tsv
c gen-contains -- @ -q -e "$g/ref/part003.txt" -r "${ref[@]}" --contains --all -o r.tsv
c gen-not-contained -- @ -q -e "$g/explore.txt" -r "${ref[@]}" --contains
for level in 90 99 99.9999 "99,5" 50; do
    c "gen-level-$level" -- "${run[@]}" --all --level "$level" -o r.tsv
done
c gen-level-cs LC_ALL=cs_CZ.UTF-8 -- "${run[@]}" --all --level "99,5" -o r.tsv
c gen-level-cs LC_ALL=cs_CZ.UTF-8 -- "${run[@]}" --level 99.5
for corr in bonferroni sidak; do
    c "gen-$corr" -- "${run[@]}" --all --correction $corr -o r.tsv --export e.csv
    c "gen-$corr" -- "${run[@]}" --all --correction $corr --export e.xlsx
done
for key in type mr ref sub lcl ucl; do
    c "gen-sort-$key" -- "${run[@]}" --all --sort $key -o desc.tsv
    c "gen-sort-$key" -- "${run[@]}" --all --sort $key --ascending -o asc.tsv
    c "gen-sort-$key-cs" LC_ALL=cs_CZ.UTF-8 -- "${run[@]}" --all --sort $key -o desc.tsv
done
c gen-batch -- @ -q --batch --batch-output b.txt -e "$g"/ref/part00[0-3].txt "$g/explore.txt" -r "${ref[@]}"
c gen-batch-all -- @ -q --batch --batch-output b.txt -e "$g"/ref/part00[0-3].txt -r "${ref[@]}" --all --contains
c gen-export -- "${run[@]}" --all --export e.csv -o r.tsv
c gen-export -- "${run[@]}" --all --export e.xlsx
c gen-export -- "${run[@]}" --export e2.xlsx
c gen-export -- @ -q --load r.tsv --export loaded.csv
c gen-plot -- "${run[@]}" --plot interval.svg -o r.tsv
c gen-plot -- "${run[@]}" --all --plot scatter.svg --plot-kind scatter
c gen-plot -- "${run[@]}" --all --plot top.svg --plot-top 100
c gen-plot -- "${run[@]}" --all --plot scatter.png --plot-kind scatter --plot-top 5
c gen-plot -- @ -q --load r.tsv --plot loaded.svg
c gen-count -- @ count -q "${ref[@]}" -o list.tsv
c gen-count -- @ count -q --ignore-case "${ref[@]}"
c gen-count -- @ count -q --format freq list.tsv "$g/lists/explore.tsv" -o sum.tsv
for f in 2 3 4; do
    c "gen-count-format-$f" -- @ count -q --format $f "$g/explore.txt"
done
for w in e the zz; do
    c "gen-kwic-$w" -- @ kwic -q "$w" -e "$g/explore.txt" "$g/ref/part000.txt"
    c "gen-kwic-$w" -- @ kwic -q "$w" -e "$g/explore.txt" --width 7 -o k.tsv
done
c gen-kwic-case -- @ kwic -q E --ignore-case -e "$g/explore.txt" --width 0
c gen-lists -- "${lists[@]}" --contains --all -o r.tsv
c gen-lists -- "${lists[@]}" --all --export e.csv
c gen-lists -- "${lists[@]}" --contains --correction sidak --plot p.svg --plot-kind scatter
c gen-lists-merge -- "${lists[@]}" --all
c gen-errors -- @ -q -e "$g/no-such.txt" -r "${ref[@]}"
c gen-errors -- @ -q -e "$g/explore.txt" -r "${ref[@]}" --level abc
c gen-errors -- @ -q -e "$g/explore.txt" -r "${ref[@]}" --level 100
c gen-errors -- @ -q -e "$g/explore.txt" -r "${ref[@]}" --explore-format freq
c gen-errors -- @ -q -e "$g/explore.txt" -r "${ref[@]}" --export e.ods
c gen-errors -- @ -q --load "$g/explore.txt"
c gen-errors -- @ -q -e "$g/explore.txt" -r "${ref[@]}" -o /no/such/folder/r.tsv
c gen-errors -- sh -c 'exec "$0" "$@" >/dev/full' @ -q -e "$g/explore.txt" -r "${ref[@]}" --all
c gen-errors -- sh -c 'exec "$0" "$@" >/dev/full' @ count -q "$g/explore.txt"
c gen-errors -- @ kwic -q the
c gen-errors -- @ kwic -q the -e "$g/lists/explore.tsv" --explore-format freq
c gen-errors -- @ count -q "$g/no-such.txt"

hostile=(@ -q -e "$g/hostile.txt" -r "$g/hostile.txt" "$g/plain.txt" --explore-format 2 --reference-format 2 --all)
c gen-hostile -- "${hostile[@]}" -o r.tsv
c gen-hostile -- "${hostile[@]}" --export e.csv
c gen-hostile -- "${hostile[@]}" --export e.xlsx
c gen-hostile -- "${hostile[@]}" --plot i.svg
c gen-hostile -- "${hostile[@]}" --plot s.svg --plot-kind scatter
c gen-hostile -- @ count -q --format 2 "$g/hostile.txt" -o list.tsv
c gen-hostile -- @ kwic -q "=SUM(A1)" --explore-format 2 -e "$g/hostile.txt" -o k.tsv
c gen-loaded -- @ -q --load "$g/loaded.tsv" -o r.tsv
c gen-loaded -- @ -q --load "$g/loaded.tsv" --export e.csv
c gen-loaded -- @ -q --load "$g/loaded.tsv" --export e.xlsx
c gen-loaded -- @ -q --load "$g/loaded.tsv" --plot i.svg
c gen-loaded -- @ -q --load "$g/loaded.tsv" --plot s.svg --plot-kind scatter

if [ -n "$corpora" ] && [ -d "$corpora/kjv" ]; then
    k=$corpora/kjv
    kjv=("$k"/*.txt)
    c kjv-contains -- @ -q -e "$k/19-Psalms.txt" -r "${kjv[@]}" --contains --all -o r.tsv --export e.xlsx
    c kjv-merge -- @ -q -e "$k/19-Psalms.txt" "$k/20-Proverbs.txt" -r "${kjv[@]}" -o r.tsv --export e.csv
    c kjv-case -- @ -q -e "$k/40-Matthew.txt" -r "${kjv[@]}" --contains --ignore-case --all --sort type
    c kjv-case-cs LC_ALL=cs_CZ.UTF-8 -- @ -q -e "$k/40-Matthew.txt" -r "${kjv[@]}" --contains --all --sort type -o r.tsv
    c kjv-batch -- @ -q --batch --batch-output b.txt -e "$k"/4[0-4]-*.txt -r "${kjv[@]}" --contains --all
    c kjv-plot -- @ -q -e "$k/19-Psalms.txt" -r "${kjv[@]}" --contains --plot i.svg
    c kjv-plot -- @ -q -e "$k/19-Psalms.txt" -r "${kjv[@]}" --contains --all --plot s.svg --plot-kind scatter
    c kjv-count -- @ count -q "${kjv[@]}" -o list.tsv
    c kjv-count -- @ count -q --ignore-case "${kjv[@]}"
    for f in 2 3 4; do
        c "kjv-format-$f" -- @ -q -e "$k/19-Psalms.txt" -r "${kjv[@]}" --explore-format $f --reference-format $f --contains --all -o r.tsv
        c "kjv-format-$f" -- @ count -q --format $f "${kjv[@]}" -o list.tsv
        c "kjv-format-$f" -- @ kwic -q LORD --explore-format $f -e "$k/19-Psalms.txt"
    done
    for w in LORD lord the Selah "God," zzz; do
        c "kjv-kwic-$w" -- @ kwic -q "$w" -e "$k/19-Psalms.txt" "$k/01-Genesis.txt"
        c "kjv-kwic-$w" -- @ kwic -q "$w" --ignore-case --width 15 -e "$k/19-Psalms.txt" -o k.tsv
    done
fi

if [ -n "$corpora" ] && [ -d "$corpora/austen" ]; then
    a=$corpora/austen
    austen=("$a"/[1-6]-*.txt)
    c austen -- @ -q -e "$a/2-Pride_and_Prejudice.txt" -r "${austen[@]}" --contains --all -o r.tsv --export e.xlsx
    c austen -- @ -q -e "$a/2-Pride_and_Prejudice.txt" -r "${austen[@]}" --contains --all --export e.csv
    c austen -- @ -q --load r.tsv --sort type --ascending -o type.tsv
    c austen-cs LC_ALL=cs_CZ.UTF-8 -- @ -q -e "$a/4-Emma.txt" -r "${austen[@]}" --contains --ignore-case --all --sort type -o r.tsv --export e.csv
    c austen-batch -- @ -q --batch --batch-output b.txt -e "${austen[@]}" -r "${austen[@]}" --contains
    c austen-count -- @ count -q "${austen[@]}" -o list.tsv
    c austen-lists -- @ count -q "${austen[@]:0:3}" -o a.tsv
    c austen-lists -- @ count -q "${austen[@]:3}" -o b.tsv
    c austen-lists -- @ count -q --format freq a.tsv b.tsv -o sum.tsv
    c austen-lists -- @ -q -e a.tsv -r a.tsv b.tsv --explore-format freq --reference-format freq --all -o r.tsv
    for w in Elizabeth Darcy "Mr." "_" the; do
        c "austen-kwic-$w" -- @ kwic -q "$w" -e "$a/2-Pride_and_Prejudice.txt" "$a/4-Emma.txt" -o k.tsv
    done
    c austen-plot -- @ -q -e "$a/4-Emma.txt" -r "${austen[@]}" --contains --all --plot s.svg --plot-kind scatter --plot-top 40
fi

if [ -n "$corpora" ] && [ -d "$corpora/quran-ar" ]; then
    q=$corpora/quran-ar
    quran=("$q"/*.txt)
    for f in 0 1; do
        c "quran-$f" -- @ -q -e "${quran[1]}" -r "${quran[@]}" --explore-format $f --reference-format $f --contains --all -o r.tsv --export e.xlsx
        c "quran-$f" -- @ count -q --format $f "${quran[@]}" -o list.tsv
        c "quran-$f" -- @ -q -e "${quran[1]}" -r "${quran[@]}" --explore-format $f --reference-format $f --contains --plot i.svg
    done
    c quran-batch -- @ -q --batch --batch-output b.txt -e "${quran[@]:0:10}" -r "${quran[@]}" --explore-format 1 --reference-format 1 --contains
    # The commonest word types of the Arabic format, searched in context.
    mapfile -t words < <("$new" count -q --format 1 "${quran[@]}" | sed -n '1p;3p;40p;400p' | cut -f 1)
    for i in "${!words[@]}"; do
        c "quran-kwic-$i" -- @ kwic -q "${words[$i]}" --explore-format 1 -e "${quran[@]:0:20}"
        c "quran-kwic-$i" -- @ kwic -q "${words[$i]}" --explore-format 0 -e "${quran[@]:0:20}"
    done
fi

if [ -n "$corpora" ] && [ -d "$corpora/encodings" ]; then
    e=$corpora/encodings
    for file in "$e"/*.txt; do
        base=$(basename "$file" .txt)
        for loc in C.UTF-8 cs_CZ.CP1250 ru_RU.CP1251 de_DE.ISO-8859-1 en_US.CP1252; do
            c "enc-$base-$loc" "LC_ALL=$loc" -- @ count -q "$file" -o list.tsv
            c "enc-$base-$loc" "LC_ALL=$loc" -- @ kwic -q a -e "$file"
        done
        c "enc-$base-run" -- @ -q -e "$file" -r "$e"/*.txt --contains --all -o r.tsv
    done
    c enc-latin1-freq LC_ALL=de_DE.ISO-8859-1 -- @ count -q --format freq "$e/presage-unigrams-it.latin1-mixed.txt"
fi

if [ -n "$corpora" ] && [ -d "$corpora/freq-presage" ]; then
    p=$corpora/freq-presage
    c presage -- @ -q -e "$p/presage_unigrams_en.txt" -r "$p"/*.txt --explore-format freq --reference-format freq --contains --all -o r.tsv --export e.xlsx
    c presage -- @ -q -e "$p/presage_unigrams_en.txt" -r "$p"/*.txt --explore-format freq --reference-format freq --contains --all --export e.csv
    c presage -- @ -q -e "$p/presage_unigrams_it.txt" -r "$p/presage_unigrams_es.txt" --explore-format freq --reference-format freq --all
    c presage -- @ count -q --format freq "$p"/*.txt -o sum.tsv
    c presage -- @ -q --load r.tsv --plot s.svg --plot-kind scatter
fi

if [ -n "$corpora" ] && [ -d "$corpora/austen-tagged" ]; then
    t=$corpora/austen-tagged
    for kind in conllu vertical embedded xml; do
        files=("$t/$kind"/*)
        c "tagged-$kind" -- @ count -q "${files[@]}" -o list.tsv
        c "tagged-$kind" -- @ count -q --format 3 "${files[@]}" -o spaces.tsv
        c "tagged-$kind" -- @ -q -e "${files[0]}" -r "${files[@]}" --contains --all -o r.tsv
        c "tagged-$kind" -- @ kwic -q Elizabeth -e "${files[0]}" -o k.tsv
    done
fi

# Each workbook is compared part by part; its creation time (in docProps/core.xml) is that of the run.
for side in old new; do
    find "$out/$side" -name '*.xlsx' | while read -r book; do
        rm -rf "$book.parts"
        mkdir -p "$book.parts"
        (cd "$book.parts" && unzip -q "$book")
        [ -f "$book.parts/docProps/core.xml" ] &&
            sed -i -E 's#(<dcterms:(created|modified)[^>]*>)[^<]*#\1TIME#g' "$book.parts/docProps/core.xml"
        # The date and time of the run on the settings sheet.
        find "$book.parts/xl/worksheets" -name 'sheet*.xml' ! -name sheet1.xml -exec \
            sed -i -E 's#<t>[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}</t>#<t>TIME</t>#' {} +
        mv "$book" "$book.zip"
    done
done

report=$out/differences.txt
: >"$report"
same=0
while read -r file; do
    if [ ! -e "$out/new/$file" ]; then
        echo "only in old: $file" >>"$report"
    elif [ ! -e "$out/old/$file" ]; then
        echo "only in new: $file" >>"$report"
    elif cmp -s "$out/old/$file" "$out/new/$file"; then
        same=$((same + 1))
    else
        {
            echo "differs: $file"
            diff -a "$out/old/$file" "$out/new/$file" | head -n 8 || true
        } >>"$report"
    fi
done < <( (cd "$out/old" && find . -type f ! -name '*.xlsx.zip'; cd "$out/new" && find . -type f ! -name '*.xlsx.zip') |
    sed 's|^\./||' | sort -u)
printf '%s files the same; %s differ or are missing (%s)\n' "$same" "$(grep -c '^[a-z]' "$report" || true)" "$report"
! grep -q '^[a-z]' "$report"
