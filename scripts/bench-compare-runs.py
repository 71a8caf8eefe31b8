#!/usr/bin/env python3
"""Runs the command-line program of two builds alternately on the same arguments and compares them.

usage: bench-compare-runs.py OLD_BUILD NEW_BUILD [--rounds N] [--cpus LIST] -- ARG ...

Each round runs OLD_BUILD/bin/orvalis-cli and NEW_BUILD/bin/orvalis-cli with ARG ..., in the order old,
new in even rounds and new, old in odd ones, so that a drift of the machine's speed falls on both alike;
with --cpus under `taskset -c LIST`. An argument `{out}` stands for a file of each build's own, and the
two files are compared byte for byte after every round (the script stops at the first difference).
Prints, for each build, the median and the minimum over the rounds of the wall time, the CPU time of
the process (user and kernel, every thread) and its peak memory, with the median of the rounds'
new/old ratios, and the load average before and after.

  scripts/bench-compare-runs.py ../old/build-release build-release --rounds 30 --cpus 10,11 -- \\
      -q -e explore.tsv -r reference.tsv --explore-format freq --reference-format freq --contains --all \\
      -o {out}
"""
import argparse
import filecmp
import os
import statistics
import subprocess
import sys
import tempfile
import time


def run(build, args, out, cpus):
    command = [os.path.join(build, "bin", "orvalis-cli")] + [out if a == "{out}" else a for a in args]
    if cpus:
        command = ["taskset", "-c", cpus] + command
    start = time.perf_counter()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{' '.join(command)} failed with {os.waitstatus_to_exitcode(status)}")
    # ru_maxrss is in KiB on Linux.
    return {"wall (ms)": wall * 1e3, "CPU (ms)": (usage.ru_utime + usage.ru_stime) * 1e3,
            "peak (MiB)": usage.ru_maxrss / 1024}


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def main():
    argv = sys.argv[1:]
    if "--" not in argv:
        sys.exit(__doc__)
    split = argv.index("--")
    args = argv[split + 1:]
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--rounds", type=int, default=10)
    parser.add_argument("--cpus", default="")
    options = parser.parse_args(argv[:split])

    before = load()
    figures = {"old": [], "new": []}
    with tempfile.TemporaryDirectory() as work:
        outs = {side: os.path.join(work, side) for side in figures}
        for r in range(options.rounds):
            for side in ("old", "new") if r % 2 == 0 else ("new", "old"):
                build = options.old if side == "old" else options.new
                figures[side].append(run(build, args, outs[side], options.cpus))
            if "{out}" in args and not filecmp.cmp(outs["old"], outs["new"], shallow=False):
                sys.exit(f"round {r + 1}: the outputs differ")
            print(f"round {r + 1} of {options.rounds} done, load {load()}", file=sys.stderr)
    after = load()

    same = "; outputs identical every round" if "{out}" in args else ""
    print(f"{options.rounds} rounds, alternating; cpus: {options.cpus or 'all'}; load average before {before}, "
          f"after {after}{same}")
    print(f"{'':12} {'old median':>11} {'old min':>9} {'new median':>11} {'new min':>9} {'new/old':>8} {'range':>13}")
    for name in figures["old"][0]:
        old = [f[name] for f in figures["old"]]
        new = [f[name] for f in figures["new"]]
        ratios = [n / o for o, n in zip(old, new) if o > 0]
        print(f"{name:12} {statistics.median(old):11.1f} {min(old):9.1f} {statistics.median(new):11.1f} "
              f"{min(new):9.1f} {statistics.median(ratios):8.3f} {min(ratios):6.3f}-{max(ratios):6.3f}")


if __name__ == "__main__":
    main()
