// Frequency lists with text counts: the range of their numbers, counts too large for one line, and sums
// that would pass 2^64 - 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/base/error.h"
#include "analysis/frequencylists/textfrequencylist.h"
#include "analysis/reading/textfile.h"
#include "tests/support/testsupport.h"

namespace orvalis {
namespace {

struct Read
{
    FrequencyList list;
    TextCounts texts;
    SkippedLines skipped;
};

Read readList(const std::vector<std::string>& files)
{
    Read r;
    for (const std::string& bytes : files) {
        const SkippedLines s
            = readTextFrequencyList(r.list, r.texts, decodeText(bytes, Decoding::Utf8), u"t");
        if (r.skipped.count == 0)
            r.skipped.firstLine = s.firstLine;
        r.skipped.count += s.count;
    }
    return r;
}

std::string formatted(const FrequencyList& list, const TextCounts& texts)
{
    std::string bytes;
    formatTextFrequencyList(list, texts, [&](std::string_view piece) { bytes += piece; });
    return bytes;
}

// The count and the texts of a type (0, 0 for a type the list lacks).
std::pair<Count, uint64_t> entryOf(const Read& r, std::u16string_view type)
{
    const auto entry = r.list.find(type);
    if (entry == r.list.end())
        return { 0, 0 };
    return { entry->second.H, r.texts.holdingOf(static_cast<size_t>(entry - r.list.begin())) };
}

TEST(TextFrequencyList, LinesTakenAndSkipped)
{
    struct Case
    {
        const char* line; // after "texts\t9223372036854775807\n"
        Count count; // 0: skipped
        uint64_t texts;
    };
    const Case cases[] = {
        { "a\t2147483648\t7", 2147483648u, 7 }, // past the 32-bit range of earlier versions
        { "a\t9223372036854775807\t9223372036854775807", 9223372036854775807u, 9223372036854775807u },
        { "a\t9223372036854775808\t1", 0, 0 }, // more than a line holds
        { "a\t5\t9223372036854775808", 0, 0 },
        { "a\t0x10\t 2", 16, 2 }, // the forms of format 5
        { "a\t0\t0", 0, 0 },
        { "a\t3\t0", 0, 0 }, // no texts, and no line of the type before it
        { "a\t3\t4", 0, 0 }, // more texts than tokens
        { "a\t3", 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Read r = readList({ std::string("texts\t9223372036854775807\n") + c.line + "\n" });
        EXPECT_EQ(r.texts.texts, 9223372036854775807u);
        EXPECT_EQ(r.skipped.count, c.count == 0 ? 1u : 0u);
        EXPECT_EQ(entryOf(r, u"a"), std::make_pair(c.count, c.texts));
    }
    // Texts above T, and a T past a line's range, as before.
    EXPECT_EQ(readList({ "texts\t2\na\t5\t3\n" }).skipped.count, 1u);
    EXPECT_THROW(readList({ "texts\t9223372036854775808\n" }), Error);
}

TEST(TextFrequencyList, ACountAboveALineGoesOnSeveralWithItsTextsOnTheFirst)
{
    // 2^64 - 1 takes three lines; 2^63 two. Read back, each comes to its count and its texts once.
    struct Case
    {
        Count count;
        const char* bytes;
    };
    const Case cases[] = {
        { kMaxCount, "texts\t5\ntop\t9223372036854775807\t4\ntop\t9223372036854775807\t0\ntop\t1\t0\n" },
        { 9223372036854775808u, "texts\t5\ntop\t9223372036854775807\t4\ntop\t1\t0\nsmall\t3\t1\n" },
        { 9223372036854775807u, "texts\t5\ntop\t9223372036854775807\t4\nsmall\t3\t1\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        FrequencyList list { { u"top", { c.count } } };
        TextCounts texts;
        texts.known = true;
        texts.texts = 5;
        texts.holding = { 4 };
        if (c.count < kMaxCount) {
            list.try_emplace(std::u16string_view(u"small"), TCardinal { 3 });
            texts.holding.push_back(1);
        }
        EXPECT_EQ(formatted(list, texts), c.bytes);
        const Read back = readList({ c.bytes });
        EXPECT_EQ(back.skipped.count, 0u);
        EXPECT_EQ(back.texts.texts, 5u);
        EXPECT_EQ(entryOf(back, u"top"), std::make_pair(c.count, uint64_t { 4 }));
        EXPECT_EQ(entryOf(back, u"small"),
            c.count < kMaxCount ? std::make_pair(Count { 3 }, uint64_t { 1 })
                                : std::make_pair(Count { 0 }, uint64_t { 0 }));
    }
    // Texts of 0 continue only the type just before: elsewhere the line is skipped.
    const Read apart = readList({ "texts\t5\na\t9\t2\nb\t1\t1\na\t9\t0\n" });
    EXPECT_EQ(apart.skipped.count, 1u);
    EXPECT_EQ(apart.skipped.firstLine, 4u);
    EXPECT_EQ(entryOf(apart, u"a"), std::make_pair(Count { 9 }, uint64_t { 2 }));
}

TEST(TextFrequencyList, SumsPastTheLargestCountAreRefused)
{
    const std::string half = "texts\t9223372036854775807\na\t9223372036854775807\t1\n";
    // Two halves add up to 2^64 - 2, a third passes 2^64 - 1: in the counts and in T alike.
    const Read two = readList({ half, half });
    EXPECT_EQ(entryOf(two, u"a"), std::make_pair(Count { 18446744073709551614u }, uint64_t { 2 }));
    EXPECT_EQ(two.texts.texts, 18446744073709551614u);
    try {
        readList({ half, half, "texts\t1\na\t2\t1\n" });
        FAIL() << "not refused";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), kCountOverflow);
    }
    EXPECT_THROW(readList({ half, half, "texts\t2\n" }), Error);
    // Texts that no line can hold are refused before anything is written.
    bool put = false;
    try {
        formatTextFrequencyList(two.list, two.texts, [&](std::string_view) { put = true; });
        FAIL() << "not refused";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), kTextsOverflow);
    }
    EXPECT_FALSE(put);
}

} // namespace
} // namespace orvalis
