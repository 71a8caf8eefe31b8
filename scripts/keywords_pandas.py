#!/usr/bin/env python3
"""The same keyword job as `orvalis-cli --contains --all` on two frequency lists, written the short way a
data scientist would: pandas reads the lists, scipy gives the hypergeometric limits once per distinct
reference count, then MR, a sort and a TSV file. A yardstick for the benchmarks, not part of the program
(needs python3-pandas and python3-scipy).

usage: keywords_pandas.py EXPLORE.tsv REFERENCE.tsv OUT.tsv [--level 95]

The limits follow the program's definitions: LCL is the largest i with P(X <= i) <= alpha (0 when
P(X = 0) > alpha already), UCL the smallest i with P(X >= i) < alpha.
"""
import argparse
import csv

import numpy as np
import pandas as pd
from scipy.stats import hypergeom


def read_list(path):
    return pd.read_csv(path, sep="\t", header=None, names=["type", "count"], dtype={"type": str},
                       quoting=csv.QUOTE_NONE, keep_default_na=False, encoding="utf-8")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("explore")
    parser.add_argument("reference")
    parser.add_argument("out")
    parser.add_argument("--level", type=float, default=95.0)
    args = parser.parse_args()
    alpha = (100.0 - args.level) / 200.0

    explore = read_list(args.explore).groupby("type", sort=False)["count"].sum()
    reference = read_list(args.reference).groupby("type", sort=False)["count"].sum()
    N = int(reference.sum())
    K = int(explore.sum())
    table = pd.DataFrame({"n": reference})
    table["x"] = explore.reindex(table.index, fill_value=0).to_numpy()

    n = np.unique(table["n"].to_numpy())
    dist = hypergeom(N, n, K)
    low = dist.ppf(alpha)  # smallest i with P(X <= i) >= alpha
    lcl = np.where(dist.cdf(low) <= alpha, low, low - 1).clip(min=0)
    high = dist.isf(alpha)  # smallest i with P(X > i) <= alpha
    ucl = np.where(dist.sf(high - 1) < alpha, high, high + 1)
    limits = pd.DataFrame({"LCL": lcl.astype(np.int64), "UCL": ucl.astype(np.int64)}, index=n)
    table = table.join(limits, on="n")

    x = table["x"].to_numpy(dtype=float)
    mr = np.ones(len(table))
    above = x >= table["UCL"].to_numpy()
    below = ~above & (x <= table["LCL"].to_numpy()) & (table["LCL"].to_numpy() > 0)
    mr[above] = x[above] / table["UCL"].to_numpy()[above]
    mr[below] = x[below] / table["LCL"].to_numpy()[below]
    table["MR"] = mr
    table["F"] = table["n"] - table["x"]

    table = table.sort_values("MR", ascending=False, kind="stable")
    with open(args.out, "w", encoding="utf-8-sig", newline="") as f:
        f.write(f"{N}\r\n{K}\r\n")
        table.to_csv(f, sep="\t", columns=["MR", "F", "x", "LCL", "UCL"], header=False,
                     lineterminator="\r\n", float_format="%.15g")


if __name__ == "__main__":
    main()
