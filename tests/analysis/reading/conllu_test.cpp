// CoNLL-U lines: word lines counted, ranges and empty nodes read past, comments and document breaks,
// and the lines that do not fit.
#include <gtest/gtest.h>

#include "analysis/reading/conllu.h"
#include "tests/support/taggedsink.h"

namespace orvalis {
namespace {

using Seen = std::vector<std::string>;

TEST(Conllu, WordLinesAreTokensAndEverythingElseIsReadPast)
{
    ConlluReader reader;
    test::RecordingTokens sink;
    const char* const lines[] = {
        "# newdoc id = a",
        "# sent_id = 1",
        "# text = Don't go.",
        "1-2\tDon't\t_\t_\t_\t_\t_\t_\t_\t_", // a multiword token: its words count, it does not
        "1\tDo\tdo\tAUX\tVBP\t_\t3\taux\t_\t_",
        "2\tn't\tnot\tPART\tRB\t_\t3\tadvmod\t_\t_",
        "3\tgo\tgo\tVERB\tVB\t_\t0\troot\t_\t_",
        "3.1\tgone\tgo\tVERB\tVBN\t_\t_\t_\t3:conj\t_", // an empty node
        "4\t_\t_\tPUNCT\t.\t_\t3\tpunct\t_\t_", // '_' is a value like any other
        "",
        "#newdoc is a comment only with its space",
        "# newdoc",
        "1\tYes\tyes\tINTJ\tUH\t_\t0\troot\t_\t_",
    };
    for (const char* line : lines)
        EXPECT_TRUE(reader.line(line, sink)) << line;
    EXPECT_EQ(sink.seen,
        (Seen { "#", "Do|do|AUX", "n't|not|PART", "go|go|VERB", "_|_|PUNCT", "#", "Yes|yes|INTJ" }));
}

TEST(Conllu, LinesThatDoNotFitAreRefused)
{
    const char* const lines[] = {
        "1\tDo\tdo\tAUX\tVBP\t_\t3\taux\t_", // nine fields
        "1\tDo\tdo\tAUX\tVBP\t_\t3\taux\t_\t_\t_", // eleven
        "x\tDo\tdo\tAUX\tVBP\t_\t3\taux\t_\t_", // no integer ID
        "-1\tDo\tdo\tAUX\tVBP\t_\t3\taux\t_\t_",
        "1-\tDo\tdo\tAUX\tVBP\t_\t3\taux\t_\t_",
        "1.2.3\tDo\tdo\tAUX\tVBP\t_\t3\taux\t_\t_",
        " 1\tDo\tdo\tAUX\tVBP\t_\t3\taux\t_\t_",
        "a sentence typed in by hand",
    };
    for (const char* line : lines) {
        ConlluReader reader;
        test::RecordingTokens sink;
        EXPECT_FALSE(reader.line(line, sink)) << line;
        EXPECT_TRUE(sink.seen.empty()) << line;
    }
}

} // namespace
} // namespace orvalis
