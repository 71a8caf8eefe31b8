#!/bin/bash
# Runs every benchmark program of a Release build folder, then the whole analysis on a large generated
# corpus (scripts/bench-analysis.sh; TOKENS=10000000 for a quick run) and a whole --all run on generated
# frequency lists (scripts/bench-freqlists.sh); keyword in context against ripgrep or grep on the shared
# English corpora beside the project, when they are there (scripts/bench-kwic.sh).
set -euo pipefail
build=${1:-build-bench}
for b in "$build"/bench/*_bench; do
    echo "== $(basename "$b")"
    "$b" --benchmark_counters_tabular=true
done
echo "== whole analysis"
status=0
"$(dirname "$0")/bench-analysis.sh" "$build" || status=$?
echo "== orvalis-cli count"
"$(dirname "$0")/bench-count.sh" "$build"
echo "== whole --all run on frequency lists"
"$(dirname "$0")/bench-freqlists.sh" "$build"
corpora="$(dirname "$0")/../../shared/corpora"
if [ -d "$corpora/austen" ] && [ -d "$corpora/kjv" ]; then
    echo "== orvalis-cli kwic against ripgrep or grep"
    "$(dirname "$0")/bench-kwic.sh" "$build" "$corpora/austen" "$corpora/kjv"
fi
exit $status
