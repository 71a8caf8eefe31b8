// Vertical text: the columns as named, structure lines, <unknown> lemmas, short lines.
#include <gtest/gtest.h>

#include "analysis/reading/vertical.h"
#include "tests/support/taggedsink.h"

namespace orvalis {
namespace {

using Seen = std::vector<std::string>;
using C = VerticalColumn;

// Feeds the lines in order to one reader and returns what the sink recorded. A line for which
// line() returns false counts as refused, and the total is stored only if the caller passed a
// pointer.
Seen read(std::vector<VerticalColumn> columns, const std::vector<std::string>& lines, int* refused = nullptr)
{
    VerticalReader reader(std::move(columns));
    test::RecordingTokens sink;
    int bad = 0;
    for (const std::string& line : lines)
        bad += reader.line(line, sink) ? 0 : 1;
    if (refused)
        *refused = bad;
    return sink.seen;
}

TEST(Vertical, StructureLinesAndTheDefaultColumns)
{
    // Starts at -1, so the zero expected below can only come from the helper's own count.
    int refused = -1;
    const Seen seen = read({ C::Word, C::Tag, C::Lemma },
        { "<doc id=\"1\">", "<s>", "The\tDT\tthe", "dogs\tNNS\tdog", "<g/>", "barked\tVVD\t<unknown>", "</s>",
            "", "</doc>", "<text id=\"2\">", "<doc>", "<docs>", "<texts x=\"1\">", "Ah\tUH\tah" },
        &refused);
    EXPECT_EQ(refused, 0);
    // The three "#" come from <doc id="1">, <text id="2"> and <doc>; <docs> and <texts> give none,
    // since the whole element name must match. An <unknown> lemma becomes the word itself.
    EXPECT_EQ(seen, (Seen { "#", "The|the|DT", "dogs|dog|NNS", "barked|barked|VVD", "#", "#", "Ah|ah|UH" }));
}

TEST(Vertical, ColumnsInAnyOrderWithOthersReadPast)
{
    // The corpus-manager order with a lower-case column between, and columns after the named ones.
    EXPECT_EQ(read({ C::Word, C::Other, C::Lemma, C::Tag }, { "Dogs\tdogs\tdog\tNNS\textra\tmore" }),
        (Seen { "Dogs|dog|NNS" }));
    EXPECT_EQ(read({ C::Word }, { "dogs\tNNS\tdog", "cats" }), (Seen { "dogs||", "cats||" }));
    // A column may be empty.
    EXPECT_EQ(read({ C::Word, C::Tag, C::Lemma }, { "x\t\t" }), (Seen { "x||" }));
}

TEST(Vertical, TooFewColumnsDoNotFit)
{
    int refused = 0;
    // The lines with two fields and one field give no token, and reading goes on with the next
    // line.
    EXPECT_EQ(read({ C::Word, C::Tag, C::Lemma }, { "dogs\tNNS", "dogs", "cats\tNNS\tcat" }, &refused),
        (Seen { "cats|cat|NNS" }));
    EXPECT_EQ(refused, 2);
}

TEST(Vertical, ColumnLists)
{
    EXPECT_EQ(parseColumns("word,tag,lemma"), (std::vector<C> { C::Word, C::Tag, C::Lemma }));
    EXPECT_EQ(parseColumns("word,lc,lemma,tag"), (std::vector<C> { C::Word, C::Other, C::Lemma, C::Tag }));
    EXPECT_EQ(parseColumns("word"), (std::vector<C> { C::Word }));
    // Refused are an empty list, one without word, a repeated name and an empty name between or
    // after commas.
    for (const char* bad : { "", "tag,lemma", "word,word", "word,,tag", "word,tag,", "word,lemma,lemma" })
        EXPECT_FALSE(parseColumns(bad)) << bad;
}

} // namespace
} // namespace orvalis
