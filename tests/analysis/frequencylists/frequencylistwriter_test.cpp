// Frequency lists written for reading back: order, bytes, what a line cannot hold, and the round trip
// through the reader of format 5.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include <sys/stat.h>

#include "analysis/base/error.h"
#include "analysis/counting/counting.h"
#include "analysis/counting/plaincounting.h"
#include "analysis/frequencylists/frequencylistwriter.h"
#include "analysis/reading/textfile.h"
#include "tests/support/testsupport.h"

namespace orvalis {
namespace {

using test::Counts;
using test::counts;
using test::readBytes;
using test::TempDir;
using test::u8;

std::string formatted(const FrequencyList& list, FrequencyListSummary* summary = nullptr)
{
    std::string bytes;
    const FrequencyListSummary s = formatFrequencyList(list, [&](std::string_view piece) { bytes += piece; });
    if (summary)
        *summary = s;
    return bytes;
}

// The list as the reader of format 5 takes it back.
FrequencyList readBack(const std::string& bytes)
{
    FrequencyList list;
    countConcordance(list, cutLines(decodeText(bytes, Decoding::Utf8)));
    return list;
}

TEST(FrequencyListFile, CountDescendingThenCodeUnitOrder)
{
    // Code-unit order puts a surrogate pair (U+1F600: D83D DE00) before U+FF21, and capitals before
    // small letters; the empty type before any other.
    const FrequencyList list { { u"b", { 2 } }, { u"\U0001F600", { 1 } }, { u"\uFF21", { 1 } },
        { u"a", { 2 } }, { u"B", { 2 } }, { u"the", { 7 } }, { u"", { 1 } }, { u"\u00E9", { 1 } } };
    FrequencyListSummary summary;
    EXPECT_EQ(formatted(list, &summary),
        "the\t7\nB\t2\na\t2\nb\t2\n\t1\n" + u8(u"\u00E9") + "\t1\n" + u8(u"\U0001F600") + "\t1\n"
            + u8(u"\uFF21") + "\t1\n");
    EXPECT_EQ(summary.types, 8u);
    EXPECT_EQ(summary.tokens, 17u);
    EXPECT_EQ(summary.leftOutTypes, 0u);
    EXPECT_EQ(counts(readBack(formatted(list))), counts(list));
}

TEST(FrequencyListFile, TypesALineCannotHoldAreLeftOutAndCounted)
{
    const FrequencyList list { { u"a\tb", { 3 } }, { u"c\r\n", { 2 } }, { u"d\n", { 1 } }, { u"e\r", { 4 } },
        { u"ok", { 5 } }, { u"wrapped", { 0 } } };
    FrequencyListSummary summary;
    EXPECT_EQ(formatted(list, &summary), "ok\t5\n");
    EXPECT_EQ(summary.types, 1u);
    EXPECT_EQ(summary.leftOutTypes, 4u);
    EXPECT_EQ(summary.leftOutTokens, 10u);
    EXPECT_EQ(summary.zeroTypes, 1u);
}

TEST(FrequencyListFile, EveryWrittenTypeReadsBackWithItsExactCount)
{
    // One line per type up to 2^63 - 1, the largest one line holds; above it two lines. A first type that
    // begins with U+FEFF gets a byte-order mark before it, which the reader skips instead of the
    // type's U+FEFF.
    const FrequencyList list { { u"\uFEFFbom", { 9223372036854775807u } }, { u"wide", { 4294967296u } },
        { u"big", { 2147483648u } }, { u" spaced ", { 1 } }, { u"\uFEFFlater", { 1 } } };
    const std::string bytes = formatted(list);
    EXPECT_EQ(bytes,
        "\xEF\xBB\xBF" + u8(u"\uFEFFbom")
            + "\t9223372036854775807\nwide\t4294967296\nbig\t2147483648\n spaced \t1\n" + u8(u"\uFEFFlater")
            + "\t1\n");
    EXPECT_EQ(counts(readBack(bytes)), counts(list));
    const FrequencyList largest { { u"top", { 18446744073709551615u } } };
    EXPECT_EQ(formatted(largest), "top\t9223372036854775807\ntop\t9223372036854775807\ntop\t1\n");
    EXPECT_EQ(counts(readBack(formatted(largest))), counts(largest));

    // Tokens beyond 2^64 - 1 in all are refused before a byte is handed over.
    const FrequencyList tooMany { { u"a", { 18446744073709551615u } }, { u"b", { 1 } } };
    bool handedOver = false;
    EXPECT_THROW(formatFrequencyList(tooMany, [&](std::string_view) { handedOver = true; }), Error);
    EXPECT_FALSE(handedOver);

    const FrequencyList plain { { u"\uFEFFsecond", { 1 } }, { u"first", { 2 } } };
    EXPECT_EQ(formatted(plain).substr(0, 5), "first");
    EXPECT_EQ(counts(readBack(formatted(plain))), counts(plain));
}

TEST(FrequencyListFile, SameCountsGiveTheSameBytesWhateverTheOrderOfFilling)
{
    std::mt19937 rng(5);
    std::vector<std::pair<std::u16string, uint32_t>> types;
    for (int i = 0; i < 3000; ++i) {
        std::u16string type;
        for (int k = 0, length = 1 + static_cast<int>(rng() % 4); k < length; ++k)
            type += static_cast<char16_t>(u'a' + rng() % 5);
        types.emplace_back(type, 1 + rng() % 7);
    }
    FrequencyList forward, backward;
    for (const auto& [type, count] : types)
        forward[type].H += count;
    for (auto it = types.rbegin(); it != types.rend(); ++it)
        backward[it->first].H += it->second;
    EXPECT_EQ(formatted(forward), formatted(backward));
}

TEST(FrequencyListFile, CountingOnOneOrManyThreadsWritesTheSameList)
{
    TempDir dir;
    std::string text;
    std::mt19937 rng(11);
    const char* words[] = { "Alpha", "beta", "gamma", "delta", "Epsilon", "zeta", "\xC3\xA9t\xC3\xA9" };
    for (int line = 0; line < 4000; ++line) {
        for (int k = 0; k < 9; ++k)
            text += std::string(words[rng() % 7]) + (k % 3 ? " " : ", ");
        text += '\n';
    }
    dir.write("corpus.txt", "\xEF\xBB\xBF" + text);
    std::string lists[2];
    const unsigned threads[2] = { 1, 4 };
    for (int k = 0; k < 2; ++k) {
        CountingOptions options;
        options.threads = threads[k];
        options.blockBytes = k == 0 ? 0 : 4096;
        NameList names { (dir.path() / "corpus.txt").u16string() };
        FrequencyList list;
        zmer(list, names, StandardText, options);
        lists[k] = formatted(list);
    }
    EXPECT_EQ(lists[0], lists[1]);
    EXPECT_FALSE(lists[0].empty());
}

TEST(FrequencyListFile, WrittenSafelyAsWholeFile)
{
    TempDir dir;
    const FrequencyList list { { u"a", { 2 } }, { u"b", { 1 } } };
    const auto file = dir.write("list.tsv", "old content\n");
    ::chmod(file.c_str(), 0640);
    const FrequencyListSummary summary = writeFrequencyList(file, list);
    EXPECT_EQ(summary.types, 2u);
    EXPECT_EQ(readBytes(file), "a\t2\nb\t1\n");
    struct stat st = {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u); // the old file's permissions are kept

    // A folder that does not exist: the failure is reported, and nothing is left behind.
    try {
        writeFrequencyList(dir.path() / "missing" / "list.tsv", list);
        FAIL() << "no error";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Cannot create file \"", 0), 0u) << e.what();
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

} // namespace
} // namespace orvalis
