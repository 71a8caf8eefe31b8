// Keyword in context in running text searched straight from its bytes, block by block on several
// threads: the hits are exactly those of decoding the text and cutting it, texts, lines and order.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "analysis/base/plaintwins.h"
#include "analysis/counting/counting.h"
#include "analysis/kwic/kwic.h"
#include "tests/support/testsupport.h"

namespace orvalis {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

struct Setting
{
    bool caseSensitive;
    size_t width;
    size_t blockBytes;
    const char* codePage;
};

KwicHits search(
    const std::vector<fs::path>& files, std::u16string_view type, const Setting& setting, bool fromBytes)
{
    NameList names;
    for (const auto& file : files)
        names.push_back(fromUtf8(file.string()));
    KwicOptions options;
    options.caseSensitive = setting.caseSensitive;
    options.width = setting.width;
    options.blockBytes = setting.blockBytes;
    options.ansiCodePage = { setting.codePage };
    options.threads = 2;
    options.fromBytes = fromBytes;
    KwicHits hits;
    findInContext(names, StandardText, type, options, hits);
    return hits;
}

std::string describe(const KwicHits& hits)
{
    std::string text;
    for (const KwicHit& hit : hits)
        text += std::to_string(hit.file) + ":" + std::to_string(hit.line) + " [" + toUtf8(hit.left()) + "|"
            + toUtf8(hit.keyword()) + "|" + toUtf8(hit.right()) + "]\n";
    return text;
}

/// The number of hits, after checking that both ways find the same.
size_t expectSame(const std::vector<fs::path>& files, std::u16string_view type, const Setting& setting)
{
    const KwicHits fast = search(files, type, setting, true);
    const KwicHits decoded = search(files, type, setting, false);
    EXPECT_EQ(describe(fast), describe(decoded))
        << "type " << toUtf8(type) << (setting.caseSensitive ? ", case kept" : ", case folded") << ", width "
        << setting.width << ", blocks of " << setting.blockBytes << ", code page " << setting.codePage;
    return fast.size();
}

// Pieces that decide tokens, lines and contexts: line breaks of every kind, tabs, a U+0000, letters
// beyond ASCII (the Kelvin sign and the dotted capital I fold to ASCII letters), a character of two
// code units, and a byte that is no UTF-8, so that the file is read again in the code page.
const std::vector<std::string> kPieces = { "the", "The", "THE", "then", "ther", "k", "K", "i", " ", " ", " ",
    ",", "\r\n", "\r", "\n", "\t", "\xE2\x84\xAA", "\xC4\xB0", "caf\xC3\xA9", "CAF\xC3\x89", "\xC3\xA9",
    "\xE2\x80\x94", "\xF0\x9F\x98\x80", "1847" };

std::string randomText(std::mt19937& random, size_t pieces, bool malformed, bool nul)
{
    std::string text;
    std::uniform_int_distribution<size_t> pick(0, kPieces.size() - 1);
    for (size_t i = 0; i < pieces; ++i) {
        text += kPieces[pick(random)];
        if (malformed && i == pieces / 2)
            text += "\xE9";
        if (nul && i == pieces * 3 / 4)
            text += std::string(1, '\0');
    }
    return text;
}

TEST(KwicBytesTest, TheSameAsDecodingOverRandomTexts)
{
    const TempDir dir;
    std::mt19937 random(20261216);
    const std::u16string types[]
        = { u"the", u"The", u"k", u"i", u"caf\u00E9", u"\u00E9", u"\u212A", u"then" };
    const Setting settings[] = {
        { true, 5, 1, "" },
        { false, 5, 3, "" },
        { true, 0, 7, "windows-1252" },
        { false, 12, 16, "windows-1252" },
        { false, 40, 0, "" },
        { true, 2, 64, "" },
    };
    size_t hits = 0;
    for (int round = 0; round < 12; ++round) {
        const std::vector<fs::path> files = {
            dir.write("a.txt", randomText(random, 60, round % 3 == 1, round % 4 == 2)),
            dir.write("b.txt", "\xEF\xBB\xBF" + randomText(random, 40, false, false)),
            dir.write("c.txt", randomText(random, 80, false, round % 2 == 0) + "\r"),
        };
        for (const Setting& setting : settings)
            for (const std::u16string& type : types)
                hits += expectSame(files, type, setting);
    }
    EXPECT_GT(hits, 500u); // the texts are dense with hits
}

// Forced, the plain twin searches every text decoded, even where the bytes could be searched: the same
// hits as the search in the bytes.
TEST(KwicBytesTest, ThePlainTwinSearchesTheDecodedText)
{
    const TempDir dir;
    std::mt19937 random(7);
    const std::vector<fs::path> files = { dir.write("a.txt", randomText(random, 400, false, false)),
        dir.write("b.txt", randomText(random, 300, true, true)) };
    size_t hits = 0;
    for (const Setting& setting : { Setting { true, 5, 16, "" }, Setting { false, 8, 0, "windows-1252" } }) {
        for (const std::u16string type : { u"the", u"caf\u00E9", u"k" }) {
            const uint64_t before = plainTwinCalls(PlainTwin::Kwic);
            KwicHits bytes;
            {
                const test::ForcedPlainTwins none({});
                bytes = search(files, type, setting, true);
                EXPECT_EQ(plainTwinCalls(PlainTwin::Kwic), before);
            }
            const test::ForcedPlainTwins plain({ false, true, false, false });
            const KwicHits decoded = search(files, type, setting, true);
            EXPECT_EQ(plainTwinCalls(PlainTwin::Kwic), before + 1);
            hits += decoded.size();
            EXPECT_EQ(describe(decoded), describe(bytes)) << toUtf8(type);
        }
    }
    EXPECT_GT(hits, 40u);
}

TEST(KwicBytesTest, LinesAndContextsRunAcrossBlocks)
{
    const TempDir dir;
    // A CR LF cut between two blocks is one line break; the last one joins no line after it.
    const fs::path file = dir.write("cut.txt", "a the\r\nthe b\rc\n\tthe\r\n");
    for (const size_t blockBytes : { size_t { 1 }, size_t { 2 }, size_t { 6 }, size_t { 0 } }) {
        SCOPED_TRACE(blockBytes);
        const KwicHits hits = search({ file }, u"the", { true, 4, blockBytes, "" }, true);
        EXPECT_EQ(describe(hits),
            "0:1 [a |the| the]\n"
            "0:2 [the |the| b c]\n"
            "0:4 [ c  |the|]\n");
    }
}

TEST(KwicBytesTest, AFileThatIsNoUtf8IsSearchedInTheCodePage)
{
    const TempDir dir;
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "caf\xC3\xA9 the\n";
    text += "caf\xE9 the\n"; // Windows-1252 after all: the whole file is read again
    const fs::path file = dir.write("late.txt", text);
    const KwicHits hits = search({ file }, u"caf\u00E9", { true, 4, 64, "" }, true);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].line, 301u);
    EXPECT_EQ(toUtf8(hits[0].keyword()), "caf\xC3\xA9");
    EXPECT_EQ(toUtf8(hits[0].right()), " the");
}

} // namespace
} // namespace orvalis
