#!/bin/bash
# Runs every fuzz target of a fuzz build for a bounded time, starting from the seeds in fuzz/seeds.
# Any crash, sanitizer report, leak or input slower than a second fails the run.
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
status=0
for target in "$build"/fuzz/*_fuzz; do
    name=$(basename "$target")
    corpus="$build/corpus/$name"
    mkdir -p "$corpus" "$build/artifacts/$name"
    if [ -d "$root/fuzz/seeds/$name" ]; then
        cp -n "$root/fuzz/seeds/$name"/* "$corpus"/ 2>/dev/null || true
    fi
    echo "== $name for ${seconds}s"
    if ! "$target" "$corpus" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -max_len=65536 \
        -artifact_prefix="$build/artifacts/$name/" -print_final_stats=1 2>"$build/$name.log"; then
        tail -n 40 "$build/$name.log"
        status=1
    else
        grep -E '^(stat::number_of_executed_units|Done)' "$build/$name.log" || tail -n 2 "$build/$name.log"
    fi
done
exit $status
