#!/bin/bash
# Runs every benchmark program of a Release build folder.
set -euo pipefail
build=${1:-build-bench}
for b in "$build"/bench/*_bench; do
    echo "== $(basename "$b")"
    "$b" --benchmark_counters_tabular=true
done
