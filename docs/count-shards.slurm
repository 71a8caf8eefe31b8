#!/bin/bash
# A corpus counted in shards as a Slurm array job, one shard per task; the lists are then combined by
# one more job. See docs/command-line.md ("Very large corpora: count").
#
#   mkdir -p shards
#   ls corpus/*.txt | split -n l/64 -d -a 3 - shards/names.      # 64 name lists: shards/names.000 ...
#   job=$(sbatch --parsable --array=0-63 count-shards.slurm)
#   sbatch --dependency=afterok:$job --wrap \
#       'orvalis-cli count -q --format freq shards/names.*.tsv -o corpus.tsv'
#
# Each task counts on the CPUs Slurm gives it (Orvalis takes as many threads as its CPU affinity
# allows). Give every task, and the combining job, the same --ignore-case or none.
#SBATCH --job-name=orvalis-count
#SBATCH --cpus-per-task=4
#SBATCH --mem=4G
#SBATCH --time=02:00:00
#SBATCH --output=shards/count-%A_%a.log
set -euo pipefail
names=$(printf 'shards/names.%03d' "$SLURM_ARRAY_TASK_ID")
# Written safely: a task that fails or is cancelled leaves no half list behind.
orvalis-cli count -q --list "$names" -o "$names.tsv"
