#!/usr/bin/env python3
"""Writes a reference frequency list and an explored one drawn from it (format 5, type<TAB>count), for
the benchmark of a whole --all run on frequency lists.

usage: gen_freqlists.py OUT_FOLDER [--tokens N] [--explore K] [--vocabulary V] [--seed S]

The reference corpus is N tokens of Zipf-distributed pseudo-words (rank r has weight 1 / r) from a
vocabulary of V words; the explored text is K of those tokens drawn without replacement, so that the
reference corpus contains it (--contains). Both lists are sorted by count, descending. Prints the
number of word types of each list.
"""
import argparse
import collections
import itertools
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_corpus import vocabulary  # noqa: E402


def write_list(path, counts, words):
    # Sorted by count descending, then by rank: the order a counted list would have.
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        for rank, count in sorted(counts.items(), key=lambda item: (-item[1], item[0])):
            f.write(f"{words[rank]}\t{count}\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--tokens", type=int, default=10_000_000)
    parser.add_argument("--explore", type=int, default=1_000_000)
    parser.add_argument("--vocabulary", type=int, default=2_500_000)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    words = vocabulary(args.vocabulary, rng)
    cumulative = list(itertools.accumulate(1.0 / (rank + 1) for rank in range(len(words))))
    tokens = rng.choices(range(len(words)), cum_weights=cumulative, k=args.tokens)
    reference = collections.Counter(tokens)
    explore = collections.Counter(rng.sample(tokens, args.explore))
    os.makedirs(args.out, exist_ok=True)
    write_list(os.path.join(args.out, "reference.tsv"), reference, words)
    write_list(os.path.join(args.out, "explore.tsv"), explore, words)
    print(f"reference: {len(reference)} word types, {args.tokens} tokens; "
          f"explored: {len(explore)} word types, {args.explore} tokens")


if __name__ == "__main__":
    main()
