/*
 * Checks counting by text: besides the frequency list, zmerByText tells how many tokens each text
 * has, which types it holds and how many texts hold a type. The tests compare its list with the
 * one zmer gives for the same names, and its texts with files counted one by one. This is repeated
 * with the plain twin, with small blocks on several threads and with a single CPU. Frequency lists
 * as input come last, since they have no texts of their own to count.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "analysis/base/plaintwins.h"
#include "analysis/counting/counting.h"
#include "analysis/counting/textcounting.h"
#include "tests/support/testsupport.h"

namespace orvalis {
namespace {

using test::ordered;

/// Each text's counts by word type, for comparing regardless of the order inside a text.
using TextMaps = std::vector<std::map<std::u16string, uint32_t>>;

// The entries of text i run from starts[i] up to, but not including, starts[i + 1], so starts
// needs one element more than there are texts. An entry names its type by position in the list, so
// both arguments must come from the same counting.
TextMaps textMaps(const FrequencyList& list, const TextCounts& texts)
{
    TextMaps maps(texts.texts);
    for (size_t i = 0; i < texts.texts; ++i)
        for (uint64_t k = texts.starts[i]; k < texts.starts[i + 1]; ++k)
            maps[i][std::u16string(list.begin()[texts.entries[k].type].first)] = texts.entries[k].count;
    return maps;
}

// List and texts stay together because the entries and the holding counts refer to positions in
// this very list.
struct Counted
{
    FrequencyList list;
    TextCounts texts;
};

// The names come by value, as the counting may clean its list and the callers go on to use theirs.
// Without detailed, the entries per text are left out.
Counted countByText(NameList names, int format, CountingOptions options = {}, bool detailed = true)
{
    Counted c;
    zmerByText(c.list, c.texts, names, format, options, detailed);
    return c;
}

TEST(TextCounting, EachFileWithATokenIsATextAndTheListIsTheCountingsOwn)
{
    const test::TempDir dir;
    const auto a = dir.write("a.txt", "the cat the dog\n");
    dir.write("empty.txt", "");
    dir.write("digits.txt", "1 2 3\n"); // no token: no text
    const auto c = dir.write("c.txt", "cat cat bird\nthe\n");
    // Five names, two texts. The missing file leaves the cleaned list, while the empty one and the
    // one of digits stay in it, so c.txt moves from index 4 to 3.
    const NameList names { a.u16string(), (dir.path() / "empty.txt").u16string(),
        (dir.path() / "missing.txt").u16string(), (dir.path() / "digits.txt").u16string(), c.u16string() };

    for (const bool plain : { false, true }) {
        // Holds for one pass of the loop, so the plain and the default counting both get their
        // turn.
        const test::ForcedPlainTwins twins(PlainTwins { .counting = plain });
        const Counted got = countByText(names, StandardText);
        NameList again = names;
        FrequencyList expected;
        zmer(expected, again, StandardText, {});
        EXPECT_EQ(ordered(got.list), ordered(expected)) << "plain " << plain;

        EXPECT_TRUE(got.texts.known);
        ASSERT_EQ(got.texts.texts, 2u);
        EXPECT_EQ(got.texts.tokens, (std::vector<uint64_t> { 4, 4 }));
        EXPECT_EQ(got.texts.files, (std::vector<uint32_t> { 0, 3 })); // in the cleaned list
        const TextMaps maps = textMaps(got.list, got.texts);
        EXPECT_EQ(
            maps[0], (std::map<std::u16string, uint32_t> { { u"the", 2 }, { u"cat", 1 }, { u"dog", 1 } }));
        EXPECT_EQ(
            maps[1], (std::map<std::u16string, uint32_t> { { u"cat", 2 }, { u"bird", 1 }, { u"the", 1 } }));
        // The position in the list is the index of the type. The type must be in the list, or find
        // would give the end and an index past the last type.
        const auto holding = [&](std::u16string_view type) {
            return got.texts.holdingOf(static_cast<size_t>(got.list.find(type) - got.list.begin()));
        };
        EXPECT_EQ(holding(u"the"), 2u);
        EXPECT_EQ(holding(u"dog"), 1u);
        EXPECT_EQ(holding(u"bird"), 1u);
    }
}

/// Generated files of many blocks each, tokens running across blocks in formats 3 and 4: the counting
/// on threads in small blocks, and its plain twin, give the texts of counting each file alone.
TEST(TextCounting, BlocksAndThreadsGiveEachFilesOwnCounts)
{
    const test::TempDir dir;
    // A fixed seed, so that a failure comes back with the same files.
    std::mt19937 random(7);
    // Some words hold a space or a tab, so the formats split them differently: "dd dd" is one
    // token between tabs but two between spaces.
    const std::vector<std::string> words { "a", "bb", "ccc", "dd dd", "e\te", "\xC3\xA9t\xC3\xA9",
        "longerwordhere" };
    NameList names;
    for (int f = 0; f < 9; ++f) {
        std::string text;
        // File 4 is empty; the others get 200, 500 or 800 words, so texts of unequal length are
        // counted side by side.
        const int tokens = f == 4 ? 0 : 200 + 300 * (f % 3);
        for (int t = 0; t < tokens; ++t) {
            // File 7 draws from the first two words alone, which gives few types with high counts.
            text += words[random() % (f == 7 ? 2 : words.size())];
            text += (random() % 5 == 0) ? "\n" : (random() % 2 ? " " : "\t");
        }
        names.push_back(dir.write("f" + std::to_string(f) + ".txt", text).u16string());
    }
    for (const int format : { StandardText, WordsByLines, WordsBySpaces, WordsByTabs }) {
        // Each file alone: the texts expected.
        TextMaps expected;
        for (const std::u16string& name : names) {
            FrequencyList one;
            NameList oneName { name };
            zmer(one, oneName, format, {});
            // A file without tokens is no text. Keeping an empty map for it would shift the texts
            // after it.
            if (one.empty())
                continue;
            std::map<std::u16string, uint32_t> map;
            for (const auto& [type, box] : one)
                map[std::u16string(type)] = box.H;
            expected.push_back(map);
        }
        FrequencyList whole;
        NameList all = names;
        zmer(whole, all, format, {});
        for (const bool plain : { false, true }) {
            const test::ForcedPlainTwins twins(PlainTwins { .counting = plain });
            CountingOptions options;
            options.threads = 3;
            // The shortest files have 200 words of at least one byte, each with a separator: 400
            // bytes or more, hence at least five blocks.
            options.blockBytes = 97;
            const Counted got = countByText(names, format, options);
            EXPECT_EQ(ordered(got.list), ordered(whole)) << "format " << format << " plain " << plain;
            EXPECT_EQ(textMaps(got.list, got.texts), expected) << "format " << format << " plain " << plain;
            // The brief form must give the same number of texts and the same holding counts,
            // though it keeps no entries.
            const Counted brief = countByText(names, format, options, false);
            EXPECT_EQ(ordered(brief.list), ordered(whole));
            EXPECT_EQ(brief.texts.texts, expected.size());
            EXPECT_EQ(brief.texts.holding, got.texts.holding);
            EXPECT_TRUE(brief.texts.entries.empty());
        }
    }
}

TEST(TextCounting, OnOneCpuTheTallyStartsNoThread)
{
    const test::TempDir dir;
    NameList names;
    for (int f = 0; f < 20; ++f)
        names.push_back(
            dir.write("f" + std::to_string(f) + ".txt", "one two three " + std::to_string(f) + " four\n")
                .u16string());
    const test::OneCpu oneCpu;
    // The counting's own worker, and no thread of the tally's beside it.
    test::ExtraThreads plain;
    FrequencyList list;
    NameList again = names;
    zmer(list, again, StandardText, {});
    // Read before the second count starts, so it covers the threads of plain counting alone and
    // can serve as the measure below.
    const uint64_t counting = plain.started();
    test::ExtraThreads threads;
    const Counted got = countByText(names, StandardText);
    EXPECT_LE(threads.stop(), threads.started());
    EXPECT_EQ(threads.started(), counting);
    EXPECT_EQ(got.texts.texts, 20u);
}

TEST(TextCounting, FrequencyListsGiveNoTextsUnlessTheyCarryThem)
{
    const test::TempDir dir;
    const auto plainList = dir.write("list.tsv", "a\t3\nb\t1\n");
    const Counted none = countByText({ plainList.u16string() }, Concordance);
    EXPECT_FALSE(none.texts.known);
    EXPECT_EQ(none.list.size(), 2u);

    // The first line gives the number of texts, the others a type, its count and the texts holding
    // it. Merging adds all three: 3 + 2 texts, and for b 1 + 4 tokens in 1 + 2 texts.
    const auto one = dir.write("one.tsv", "texts\t3\na\t5\t2\nb\t1\t1\n");
    const auto two = dir.write("two.tsv", "texts\t2\nb\t4\t2\nc\t1\t1\n");
    const Counted both = countByText({ one.u16string(), two.u16string() }, TextFrequencyList);
    EXPECT_TRUE(both.texts.known);
    EXPECT_EQ(both.texts.texts, 5u);
    EXPECT_EQ(ordered(both.list), (test::Ordered { { u"a", 5 }, { u"b", 5 }, { u"c", 1 } }));
    EXPECT_EQ(both.texts.holding, (std::vector<uint64_t> { 2, 3, 1 }));
}

} // namespace
} // namespace orvalis
