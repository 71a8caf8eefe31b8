// Keyword in context in tagged corpora: the hits of a lemma, tag or word are the tokens the counting
// counts for it, in every tagged format, shown by their word forms in the word forms of the text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/base/error.h"
#include "analysis/counting/counting.h"
#include "analysis/kwic/kwic.h"
#include "tests/support/taggedtext.h"
#include "tests/support/testsupport.h"

namespace orvalis {
namespace {

namespace fs = std::filesystem;
using A = TokenAttribute;
using namespace test::tagged;

KwicHits search(const fs::path& file, int format, std::u16string_view type, A attribute, bool caseSensitive,
    size_t width = kDefaultKwicWidth, size_t blockBytes = 0)
{
    NameList names { fromUtf8(file.string()) };
    KwicOptions options;
    options.caseSensitive = caseSensitive;
    options.width = width;
    options.blockBytes = blockBytes;
    options.tagged.attribute = attribute;
    KwicHits hits;
    findInContext(names, format, type, options, hits);
    return hits;
}

FrequencyList counted(const fs::path& file, int format, A attribute, bool caseSensitive)
{
    CountingOptions options;
    options.caseSensitive = caseSensitive;
    options.tagged.attribute = attribute;
    NameList names { fromUtf8(file.string()) };
    FrequencyList list;
    zmer(list, names, format, options);
    return list;
}

TEST(TaggedKwic, HitsEqualCountsInEveryFormatAndAttribute)
{
    const test::TempDir dir;
    const std::pair<int, fs::path> files[] = {
        { ConllU, dir.write("t.conllu", conllu()) },
        { VerticalText, dir.write("t.vert", vertical()) },
        { EmbeddedTags, dir.write("t.txt", embedded()) },
        { XmlWords, dir.write("t.xml", xml()) },
    };
    for (const auto& [format, file] : files) {
        for (const bool caseSensitive : { true, false }) {
            for (const A attribute : { A::Word, A::Lemma, A::Tag, A::LemmaTag }) {
                if (format == EmbeddedTags && (attribute == A::Lemma || attribute == A::LemmaTag))
                    continue;
                for (const auto& [type, box] : counted(file, format, attribute, caseSensitive)) {
                    for (const size_t block : { size_t { 0 }, size_t { 5 } }) {
                        const KwicHits hits = search(file, format, type, attribute, caseSensitive, 10, block);
                        EXPECT_EQ(hits.size(), box.H) << format << " " << attributeName(attribute) << " "
                                                      << test::u8(type) << " " << caseSensitive;
                    }
                }
            }
        }
    }
}

TEST(TaggedKwic, ALemmaShowsItsWordFormsInTheWordsOfTheText)
{
    const test::TempDir dir;
    // The context is the word forms, one space between tokens, across sentence ends; whatever a line
    // holds besides is not shown.
    const auto file = dir.write("t.conllu", conllu());
    const KwicHits hits = search(file, ConllU, u"be", A::Lemma, true, 12);
    ASSERT_EQ(hits.size(), 4u);
    const struct
    {
        uint64_t line;
        std::u16string_view left, keyword, right;
    } expected[] = {
        { 6, u"The Dogs ", u"were", u" barking the" },
        { 13, u"ing the dog ", u"is", u" \u00C9t\u00E9 Is be" },
        { 15, u" dog is \u00C9t\u00E9 ", u"Is", u" be" },
        { 16, u"g is \u00C9t\u00E9 Is ", u"be", u"" },
    };
    for (size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(hits[i].line, expected[i].line) << i;
        EXPECT_EQ(hits[i].left(), expected[i].left) << i;
        EXPECT_EQ(hits[i].keyword(), expected[i].keyword) << i;
        EXPECT_EQ(hits[i].right(), expected[i].right) << i;
    }

    // Folding spares tags: with the case folded, "BE_AUX" finds be_AUX, "be_aux" nothing.
    EXPECT_EQ(search(file, ConllU, u"BE_AUX", A::LemmaTag, false).size(), 3u);
    EXPECT_EQ(search(file, ConllU, u"be_aux", A::LemmaTag, false).size(), 0u);

    // XML hits stand on the line of their element.
    const auto xmlFile
        = dir.write("lines.xml", "<text>\n<w lemma=\"be\">is</w>\n\n<w lemma=\"be\">was</w></text>");
    const KwicHits xmlHits = search(xmlFile, XmlWords, u"be", A::Lemma, true);
    ASSERT_EQ(xmlHits.size(), 2u);
    EXPECT_EQ(xmlHits[0].line, 2u);
    EXPECT_EQ(xmlHits[1].line, 4u);
    EXPECT_EQ(xmlHits[1].left(), u"is ");
}

TEST(TaggedKwic, AFileThatFailsLeavesNoHits)
{
    const test::TempDir dir;
    const auto good = dir.write("good.xml", xml());
    const auto bad = dir.write("bad.xml", "<text><w lemma=\"be\">is</w><w>b</text>");
    NameList names { fromUtf8(good.string()), fromUtf8(bad.string()) };
    KwicOptions options;
    options.tagged.attribute = A::Lemma;
    KwicHits hits;
    EXPECT_THROW(findInContext(names, XmlWords, u"be", options, hits), Error);
    EXPECT_EQ(hits.size(), 4u); // those of the good file only
}

} // namespace
} // namespace orvalis
