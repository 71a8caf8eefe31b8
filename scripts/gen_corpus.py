#!/usr/bin/env python3
"""Writes an English-like text of Zipf-distributed pseudo-words, for benchmarks and stress runs.

usage: gen_corpus.py TOKENS OUT [--files N] [--vocabulary V] [--seed S]
With --files N, OUT is a folder that receives N files of TOKENS / N tokens each.
"""
import argparse
import itertools
import os
import random


def vocabulary(size, rng):
    letters = "etaoinshrdlcumwfgypbvkjxqz"
    words, seen = [], set()
    while len(words) < size:
        length = min(14, max(1, int(rng.expovariate(1 / 6.0)) + 1))
        word = "".join(rng.choices(letters, weights=range(26, 0, -1), k=length))
        if word not in seen:
            seen.add(word)
            words.append(word)
    return words


def blocks(words, rng, block_tokens=200_000, count=8):
    cumulative = list(itertools.accumulate(1.0 / (rank + 1) for rank in range(len(words))))
    out = []
    for _ in range(count):
        tokens = rng.choices(words, cum_weights=cumulative, k=block_tokens)
        lines = [" ".join(tokens[i:i + 12]) for i in range(0, len(tokens), 12)]
        out.append(("\n".join(lines) + "\n").encode())
    return out


def write(path, tokens, parts, rng):
    block_tokens = 200_000
    with open(path, "wb") as f:
        written = 0
        while written < tokens:
            f.write(parts[rng.randrange(len(parts))])
            written += block_tokens


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tokens", type=int)
    parser.add_argument("out")
    parser.add_argument("--files", type=int, default=0)
    parser.add_argument("--vocabulary", type=int, default=200_000)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    parts = blocks(vocabulary(args.vocabulary, rng), rng)
    if args.files:
        os.makedirs(args.out, exist_ok=True)
        for i in range(args.files):
            write(os.path.join(args.out, f"part{i:03d}.txt"), args.tokens // args.files, parts, rng)
    else:
        write(args.out, args.tokens, parts, rng)


if __name__ == "__main__":
    main()
