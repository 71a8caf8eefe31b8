#!/usr/bin/env python3
"""Writes many texts of Zipf-distributed pseudo-words, for the benchmark of the text measures.

usage: gen_texts.py FILES TOKENS OUT [--vocabulary V] [--seed S]
OUT is a folder that receives FILES files of TOKENS tokens each, and OUT/names.txt lists them. Each file
is cut from a pool of generated stretches, with a few words of its own made frequent, so that the texts
differ as real texts do.
"""
import argparse
import itertools
import os
import random

from gen_corpus import vocabulary


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("files", type=int)
    parser.add_argument("tokens", type=int)
    parser.add_argument("out")
    parser.add_argument("--vocabulary", type=int, default=200_000)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    words = vocabulary(args.vocabulary, random.Random(0))
    cumulative = list(itertools.accumulate(1.0 / (rank + 1) for rank in range(len(words))))
    stretch = 1000
    pool = []
    for _ in range(400):
        tokens = rng.choices(words, cum_weights=cumulative, k=stretch)
        pool.append(" ".join(tokens[i:i + 12]) for i in range(0, stretch, 12))
    pool = [("\n".join(lines) + "\n") for lines in pool]
    os.makedirs(args.out, exist_ok=True)
    names = []
    for f in range(args.files):
        own = " ".join(rng.choices(words[2000:], k=20)) + "\n"
        parts = [pool[rng.randrange(len(pool))] for _ in range(max(1, args.tokens // stretch))]
        name = os.path.join(args.out, "t%05d.txt" % f)
        with open(name, "w") as out:
            out.write(own * 3)
            out.write("".join(parts))
        names.append(name)
    with open(os.path.join(args.out, "names.txt"), "w") as out:
        out.write("\n".join(names) + "\n")


if __name__ == "__main__":
    main()
