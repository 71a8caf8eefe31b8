#!/usr/bin/env python3
"""Writes one generated tagged corpus in three formats (CoNLL-U, vertical text, XML word elements) of
about MIB mebibytes of CoNLL-U: Zipf-distributed word forms with their lemmas and tags, sentences of 5
to 30 tokens, a new document every 2000 sentences. A block of sentences is made once and written again
and again, so that even a large file is made quickly; the vocabulary stays realistic for counting.

    gen_tagged.py MIB OUT_STEM      (writes OUT_STEM.conllu, OUT_STEM.vert, OUT_STEM.xml)
"""
import random
import sys

TAGS = ["NOUN", "VERB", "ADJ", "ADV", "DET", "ADP", "PRON", "AUX", "CCONJ", "PART", "PUNCT"]


def vocabulary(rng, size):
    letters = "abcdefghijklmnopqrstuvwxyz"
    words = []
    for rank in range(size):
        lemma = "".join(rng.choice(letters) for _ in range(rng.randint(2, 9)))
        tag = TAGS[rank % len(TAGS)]
        for form in (lemma, lemma + "s", lemma + "ed")[: 1 + rank % 3]:
            words.append((form, lemma, tag))
    return words


def main():
    mib, stem = float(sys.argv[1]), sys.argv[2]
    rng = random.Random(7)
    words = vocabulary(rng, 40000)
    weights = [1.0 / (r + 1) for r in range(len(words))]
    sentences = []
    for _ in range(20000):
        n = rng.randint(5, 30)
        sentences.append(rng.choices(words, weights, k=n))
    conllu, vert, xml = [], [], []
    for i, sentence in enumerate(sentences):
        if i % 2000 == 0:
            conllu.append("# newdoc id = d%d\n" % i)
            if i:
                vert.append("</doc>\n")
                xml.append("</text>\n")
            vert.append('<doc id="d%d">\n' % i)
            xml.append('<text id="d%d">\n' % i)
        conllu.append("# sent_id = %d\n" % i)
        vert.append("<s>\n")
        xml.append("<s>")
        for j, (form, lemma, tag) in enumerate(sentence, 1):
            conllu.append("%d\t%s\t%s\t%s\t_\t_\t0\tdep\t_\t_\n" % (j, form, lemma, tag))
            vert.append("%s\t%s\t%s\n" % (form, tag, lemma))
            xml.append('<w lemma="%s" pos="%s">%s</w> ' % (lemma, tag, form))
        conllu.append("\n")
        vert.append("</s>\n")
        xml.append("</s>\n")
    vert.append("</doc>\n")
    xml.append("</text>\n")
    blocks = ["".join(part).encode() for part in (conllu, vert, xml)]
    repeats = max(1, round(mib * 1048576 / len(blocks[0])))
    for suffix, block in zip(("conllu", "vert", "xml"), blocks):
        with open("%s.%s" % (stem, suffix), "wb") as out:
            if suffix == "xml":
                out.write(b'<?xml version="1.0" encoding="UTF-8"?>\n<corpus>\n')
            for _ in range(repeats):
                out.write(block)
            if suffix == "xml":
                out.write(b"</corpus>\n")


if __name__ == "__main__":
    main()
