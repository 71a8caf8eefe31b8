#!/bin/bash
# Runs every benchmark program of a Release build folder, then the whole analysis on a large generated
# corpus (scripts/bench-analysis.sh; TOKENS=10000000 for a quick run).
set -euo pipefail
build=${1:-build-bench}
for b in "$build"/bench/*_bench; do
    echo "== $(basename "$b")"
    "$b" --benchmark_counters_tabular=true
done
echo "== whole analysis"
"$(dirname "$0")/bench-analysis.sh" "$build"
echo "== orvalis-cli count"
"$(dirname "$0")/bench-count.sh" "$build"
