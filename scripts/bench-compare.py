#!/usr/bin/env python3
"""Runs the benchmark programs of two builds alternately and compares their figures.

usage: bench-compare.py OLD_BUILD NEW_BUILD [--rounds N] [--cpus LIST] [--filter REGEX] [--counter NAME]
                        BENCH ...

Each round runs every BENCH (a program of BUILD/bench, e.g. counting_bench) of both builds, in the order
old, new in even rounds and new, old in odd ones, so that a drift of the machine's speed falls on both
alike; with --cpus under `taskset -c LIST`. For every benchmark it prints the median wall and CPU time
of each build over the rounds, the median of the rounds' new/old ratios with their range, and the load
average before and after. Programs that generate their input keep it between runs (--keep-files).
"""
import argparse
import json
import os
import statistics
import subprocess
import sys

KEEPS_FILES = {"counting_bench", "run_bench"}


def run(build, bench, cpus, pattern):
    command = [os.path.join(build, "bench", bench), "--benchmark_format=json"]
    if pattern:
        command.append("--benchmark_filter=" + pattern)
    if bench in KEEPS_FILES:
        command.append("--keep-files")
    if cpus:
        command = ["taskset", "-c", cpus] + command
    out = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    report = json.loads(out[out.index("{"):out.rindex("}") + 1])
    figures = {}
    for b in report["benchmarks"]:
        if b.get("run_type", "iteration") != "iteration" or "error_message" in b:
            continue
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
        counters = {k: v for k, v in b.items() if k not in ("real_time", "cpu_time") and isinstance(v, (int, float))}
        figures[b["name"]] = (b["real_time"] * scale, b["cpu_time"] * scale, counters)
    return figures


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("benches", nargs="+")
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--cpus", default="")
    parser.add_argument("--filter", default="")
    parser.add_argument("--counter", action="append", default=[],
                        help="also the median and the minimum of this counter of the benchmarks, for each build")
    args = parser.parse_args()

    before = load()
    times = {}  # (bench, name) -> {"old": [(wall, cpu)], "new": [...]}
    for r in range(args.rounds):
        order = ("old", "new") if r % 2 == 0 else ("new", "old")
        for bench in args.benches:
            for side in order:
                build = args.old if side == "old" else args.new
                for name, figure in run(build, bench, args.cpus, args.filter).items():
                    times.setdefault((bench, name), {"old": [], "new": []})[side].append(figure)
        print(f"round {r + 1} of {args.rounds} done, load {load()}", file=sys.stderr)
    after = load()

    print(f"{args.rounds} rounds, alternating; cpus: {args.cpus or 'all'}; load average before {before}, "
          f"after {after}")
    print(f"{'benchmark':58} {'old wall':>9} {'new wall':>9} {'new/old':>8} {'range':>13} "
          f"{'old CPU':>9} {'new CPU':>9} {'new/old':>8} {'range':>13}")
    for (bench, name), sides in times.items():
        old, new = sides["old"], sides["new"]
        if not old or not new:
            continue
        row = f"{(bench + ' ' + name)[:58]:58}"
        for i in (0, 1):
            ratios = [n[i] / o[i] for o, n in zip(old, new) if o[i] > 0]
            row += (f" {statistics.median(o[i] for o in old):9.2f} {statistics.median(n[i] for n in new):9.2f}"
                    f" {statistics.median(ratios):8.3f} {min(ratios):6.3f}-{max(ratios):6.3f}")
        print(row)
        for counter in args.counter:
            values = [[f[2][counter] for f in side if counter in f[2]] for side in (old, new)]
            if values[0] and values[1]:
                print(f"{'  ' + counter + ' (median, then minimum)':58} {statistics.median(values[0]):9.4g}"
                      f" {statistics.median(values[1]):9.4g}   min {min(values[0]):9.4g} {min(values[1]):9.4g}")


if __name__ == "__main__":
    main()
