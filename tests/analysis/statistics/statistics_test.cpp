/*
 * Runs SpocitejStatistiku over small word count lists and checks what comes out: rows, totals,
 * batch lines, messages and refusals. Most tests build an explored list and a reference list, pass
 * them with the settings, and then read Results or the text lines. Without a batch block the rows
 * stay in Results and the presenter is shown them; with one, the output goes to the block's lines
 * and Results keeps no rows. The lists passed as const must come back unchanged, while the
 * overload that takes them over must leave them empty. Several expectations are built from
 * SpocitejMeze and mrRule, so a failure here can also start in those two functions.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/base/error.h"
#include "analysis/base/messages.h"
#include "analysis/statistics/statistics.h"
#include "analysis/text/numformat.h"
#include "tests/support/testsupport.h"

namespace orvalis {
namespace {

using test::RecordingSink;

// Entries are written in the given order, and that order matters to the tests that check row
// order. A word given twice would keep its last count, because the count is assigned and not
// added.
FrequencyList makeList(std::initializer_list<std::pair<std::u16string, Count>> entries)
{
    FrequencyList list;
    for (const auto& [word, count] : entries)
        list[word].H = count;
    return list;
}

// Copies the counts into a sorted map with its own strings, so two snapshots compare equal
// whatever order the lists iterate in. Taking one before and one after a call shows whether the
// call changed its input.
std::map<std::u16string, Count> contents(const FrequencyList& list)
{
    std::map<std::u16string, Count> out;
    for (const auto& [word, box] : list)
        out[std::u16string(word)] = box.H;
    return out;
}

// Searches the rows one by one and returns null when the word has none, so a caller has to check
// before it reads through the pointer. The pointer refers to a row of results and must not be used
// after those rows are changed.
const ResultsList::Row* findRow(const Results& results, std::u16string_view word)
{
    for (const auto& row : results.Data.rows())
        if (results.Data.textOf(row) == word)
            return &row;
    return nullptr;
}

// The worked example: reference {A: 50, B: 2, C: 48} with the explored text {B: 8, A: 2} merged in.
struct WorkedExample : ::testing::Test
{
    FrequencyList explore = makeList({ { u"B", 8 }, { u"A", 2 } });
    FrequencyList reference = makeList({ { u"A", 52 }, { u"B", 10 }, { u"C", 48 } });
    Results results;
    RecordingSink sink;
    StatisticsSettings settings;

    // The stale row and the values 7 and 3 differ from the 110 and 10 the tests expect, so a call
    // that added to old results instead of replacing them would be noticed.
    void SetUp() override
    {
        // Left over from an earlier run: every call starts from an empty list.
        results.Data.append(u"old", TDatova { 5, 1, 1, 1, 1 });
        results.D = 7;
        results.Subd = 3;
    }
};

TEST_F(WorkedExample, SingleModeGivesEveryTypeARow)
{
    // With the filter off, C gets a row too, although the explored text lacks it. N = 110 and K =
    // 10 here, the sums of the two lists.
    settings.positiveOnly = false;
    const auto exploreBefore = contents(explore);
    const auto referenceBefore = contents(reference);

    SpocitejStatistiku(explore, reference, settings, results, sink, &sink, nullptr);

    test::expectWorkedExampleRows(results);
    // The same sink is passed twice, once for messages and once as the presenter. One presentation
    // and no message text is what a run with a valid confidence level leaves behind.
    EXPECT_EQ(sink.shown, 1);
    EXPECT_TRUE(sink.texts.empty());
    EXPECT_EQ(contents(explore), exploreBefore);
    EXPECT_EQ(contents(reference), referenceBefore);
}

TEST_F(WorkedExample, PositiveOnlyKeepsOnlyTypesAboveTheirShare)
{
    settings.positiveOnly = true;
    SpocitejStatistiku(explore, reference, settings, results, sink, &sink, nullptr);

    ASSERT_EQ(results.Data.count(), 1u);
    // Only B beats the overall share of 10 / 110, about 0.09: it has 8 of 10, while A has 2 of 52,
    // about 0.04, and C has none. Its ratio is 8 / 4 = 2, since its limits are 0 and 4.
    EXPECT_EQ(results.Data.text(0), u"B");
    EXPECT_EQ(results.Data.record(0).LPR, 2.0);
    // The filter drops rows but not tokens: both values still cover the whole lists, including A
    // and C.
    EXPECT_EQ(results.D, 110u);
    EXPECT_EQ(results.Subd, 10u);
    EXPECT_EQ(sink.shown, 1);
}

TEST_F(WorkedExample, BatchModeAppendsABlockAndLeavesTheResultsEmpty)
{
    settings.positiveOnly = false;
    const auto exploreBefore = contents(explore);
    const auto referenceBefore = contents(reference);
    // The block starts out with a line in it, so the test also shows that output is appended and
    // earlier blocks survive.
    Lines lines { u"earlier block" };
    const NameList oneName { u"texts/one.txt" };
    const BatchBlock block { &lines, &oneName };

    SpocitejStatistiku(explore, reference, settings, results, sink, &sink, &block);

    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], u"earlier block");
    EXPECT_EQ(lines[1], u"");
    EXPECT_EQ(lines[2], u"texts/one.txt");
    // B and C have different counts and so fall into different groups, whose order is not fixed
    // here; a multiset accepts either order. A has no line because its count of 2 lies within its
    // limits 1 and 9, which gives a ratio of 1. C gives 0 / 1 = 0.
    EXPECT_EQ((std::multiset<std::u16string> { lines[3], lines[4] }),
        (std::multiset<std::u16string> { u"B\t2", u"C\t0" }));
    EXPECT_EQ(results.Data.count(), 0u);
    EXPECT_EQ(results.D, 110u);
    EXPECT_EQ(results.Subd, 10u);
    // A presenter is passed here as well, but a batch call must not use it.
    EXPECT_EQ(sink.shown, 0);
    EXPECT_TRUE(sink.texts.empty());
    EXPECT_EQ(contents(explore), exploreBefore);
    EXPECT_EQ(contents(reference), referenceBefore);

    // The batch lines come in the same order as the rows of single mode.
    Results single;
    SpocitejStatistiku(explore, reference, settings, single, sink, nullptr, nullptr);
    std::vector<std::u16string> nonUnit;
    for (const auto& row : single.Data.rows())
        if (row.data.LPR != 1.0)
            nonUnit.push_back(
                std::u16string(single.Data.textOf(row)) + u"\t" + formatGeneral(row.data.LPR, u'.'));
    // Rebuilds the batch lines from the single mode rows by leaving out ratios of 1 and joining
    // word, tab and number. Comparing vectors and not multisets is what ties down the order.
    EXPECT_EQ(nonUnit, (std::vector<std::u16string> { lines[3], lines[4] }));
}

TEST_F(WorkedExample, BatchModeWithPositiveOnly)
{
    Lines lines;
    const NameList oneName { u"a.txt" };
    const BatchBlock block { &lines, &oneName };
    // positiveOnly is left at its default, which has to be true for this to pass: with the filter
    // off, C would add a line with ratio 0.
    SpocitejStatistiku(explore, reference, settings, results, sink, nullptr, &block);
    EXPECT_EQ(lines, (Lines { u"", u"a.txt", u"B\t2" }));
}

TEST(SpocitejStatistiku, BatchBlockWithoutRatiosOtherThanOneHoldsTheNameOnly)
{
    // N = 10, K = 2, n = 5: limits 0 and 3, so counts of 1 give MR 1.
    const FrequencyList explore = makeList({ { u"a", 1 }, { u"b", 1 } });
    const FrequencyList reference = makeList({ { u"a", 5 }, { u"b", 5 } });
    StatisticsSettings settings;
    settings.positiveOnly = false;
    Results results;
    RecordingSink sink;
    Lines lines;
    const NameList oneName { u"f.txt" };
    const BatchBlock block { &lines, &oneName };
    SpocitejStatistiku(explore, reference, settings, results, sink, nullptr, &block);
    EXPECT_EQ(lines, (Lines { u"", u"f.txt" }));

    // The same in single mode: rows with MR 1 are kept.
    SpocitejStatistiku(explore, reference, settings, results, sink, &sink, nullptr);
    // Both words lie within the limits 0 and 3, so the batch call wrote no line for them, yet
    // single mode still has to list them. The two outputs differ in just this treatment of ratio
    // 1.
    ASSERT_EQ(results.Data.count(), 2u);
    for (const auto& row : results.Data.rows())
        EXPECT_EQ(row.data.LPR, 1.0);

    // An empty one-name list contributes no line of its own.
    Lines noName;
    const NameList empty;
    const BatchBlock emptyBlock { &noName, &empty };
    SpocitejStatistiku(explore, reference, settings, results, sink, nullptr, &emptyBlock);
    EXPECT_EQ(noName, (Lines { u"" }));
}

TEST(SpocitejStatistiku, PositiveOnlyComparisonIsStrict)
{
    // K / N = 3 / 30: a at 1 / 10 equals it and is dropped, b at 2 / 15 exceeds it, c is absent.
    const FrequencyList explore = makeList({ { u"a", 1 }, { u"b", 2 } });
    const FrequencyList reference = makeList({ { u"a", 10 }, { u"b", 15 }, { u"c", 5 } });
    Results results;
    RecordingSink sink;
    // The default settings are used, so this also relies on positiveOnly being on by default.
    SpocitejStatistiku(explore, reference, StatisticsSettings {}, results, sink, &sink, nullptr);
    ASSERT_EQ(results.Data.count(), 1u);
    EXPECT_EQ(results.Data.text(0), u"b");
}

// Totals past 2^32 are computed exactly; past 2^53, where the limits could not be exact, and past
// 2^64 - 1, which no count holds, the call is refused before anything is touched.
TEST(SpocitejStatistiku, TotalsBeyondThirtyTwoBitsAndTheirBounds)
{
    RecordingSink sink;
    StatisticsSettings settings;
    settings.positiveOnly = false;
    Results results;
    const FrequencyList explore = makeList({ { u"a", 3 }, { u"b", 1 } });
    SpocitejStatistiku(explore, makeList({ { u"a", 4294967296u }, { u"b", 4294967295u } }), settings, results,
        sink, &sink, nullptr);
    // 4294967296 + 4294967295 = 8589934591, which a 32-bit sum would cut down to 4294967295.
    EXPECT_EQ(results.D, 8589934591u);
    EXPECT_EQ(results.Subd, 4u);
    ASSERT_EQ(results.Data.count(), 2u);
    // The two words have different counts and so form two groups. The expected value is picked by
    // the row's text because the order of the groups is not what is tested. For a it is 4294967296
    // - 3, for b 4294967295 - 1.
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(results.Data.record(i).F, results.Data.text(i) == u"a" ? 4294967293u : 4294967294u);

    struct Refused
    {
        Count a, b;
        const char* text;
    };
    // The first pair adds up to 2^53 + 1, the smallest total above the bound. The second would
    // wrap round to 0 in 64 bits, so a check made on the finished sum alone would miss it.
    const Refused refused[] = {
        { 9007199254740990u, 3,
            "The reference corpus has 9007199254740993 tokens, more than 9007199254740992 "
            "(2^53), up to which the confidence limits are exact." },
        { 18446744073709551615u, 1,
            "The counts add up to more than 18446744073709551615 tokens, more than Orvalis can count." },
    };
    // Each round starts with a value of 7 and one old row. Both must still be there after the
    // exception, which shows that the totals are checked before the results are cleared.
    for (const Refused& r : refused) {
        Results kept;
        kept.D = 7;
        kept.Data.append(u"old", TDatova {});
        try {
            SpocitejStatistiku(
                explore, makeList({ { u"a", r.a }, { u"b", r.b } }), settings, kept, sink, &sink, nullptr);
            ADD_FAILURE() << "not refused: " << r.text;
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), r.text);
        }
        EXPECT_EQ(kept.D, 7u);
        EXPECT_EQ(kept.Data.count(), 1u);
    }
    // 2^53 itself is taken.
    SpocitejStatistiku(explore, makeList({ { u"a", 9007199254740990u }, { u"b", 2 } }), settings, results,
        sink, &sink, nullptr);
    // 9007199254740990 + 2 is exactly 2^53, so together with the refused 2^53 + 1 this pins the
    // bound from both sides.
    EXPECT_EQ(results.D, 9007199254740992u);
}

TEST(SpocitejStatistiku, RowsFollowTheReferenceListWhateverTheExploredOrder)
{
    // One group (every count 20); the explored text lists its word types the other way round, lacks
    // some, and holds one the reference corpus lacks.
    const FrequencyList explore
        = makeList({ { u"zz", 5 }, { u"f", 4 }, { u"d", 4 }, { u"b", 6 }, { u"a", 2 } });
    const FrequencyList reference
        = makeList({ { u"a", 20 }, { u"b", 20 }, { u"c", 20 }, { u"d", 20 }, { u"e", 20 }, { u"f", 20 } });
    // Joins the row texts into one string, so a single comparison checks both which words have
    // rows and their order. This works because each word that can get a row is one letter long.
    const auto rowTexts = [&](bool positiveOnly) {
        StatisticsSettings settings;
        settings.positiveOnly = positiveOnly;
        Results results;
        RecordingSink sink;
        SpocitejStatistiku(explore, reference, settings, results, sink, &sink, nullptr);
        std::u16string texts;
        for (const auto& row : results.Data.rows())
            texts += results.Data.textOf(row);
        return texts;
    };
    // zz gets no row because rows come from the reference list, but its 5 tokens still count in
    // the explored total of 21.
    EXPECT_EQ(rowTexts(false), u"abcdef");
    EXPECT_EQ(rowTexts(true), u"bdf"); // K / N = 21 / 120: above it 6, 4 and 4 of 20, not 2
}

TEST(SpocitejStatistiku, LargeGroupLimitsAndRatiosInBatchLines)
{
    // N = 1000000, K = 100000; the three w types share n = 7000 (limits 650 and 750).
    const FrequencyList explore
        = makeList({ { u"w800", 800 }, { u"w600", 600 }, { u"w700", 700 }, { u"filler", 97900 } });
    const FrequencyList reference
        = makeList({ { u"w800", 7000 }, { u"w600", 7000 }, { u"w700", 7000 }, { u"filler", 979000 } });
    StatisticsSettings settings;
    settings.positiveOnly = false;
    Results results;
    RecordingSink sink;
    SpocitejStatistiku(explore, reference, settings, results, sink, &sink, nullptr);
    ASSERT_EQ(results.D, 1000000u);
    ASSERT_EQ(results.Subd, 100000u);
    // The group of 7000 covers the three outcomes: 800 is above the upper limit, 600 below the
    // lower one and 700 between them. The assertion on null in this loop is what lets the lines
    // after it read through findRow without a check.
    for (const char16_t* w : { u"w800", u"w600", u"w700" }) {
        const auto* row = findRow(results, w);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->data.LCL, 650u);
        EXPECT_EQ(row->data.UCL, 750u);
        EXPECT_EQ(row->data.F + row->data.FSub, 7000u);
    }
    EXPECT_EQ(findRow(results, u"w800")->data.LPR, 800.0 / 750.0);
    EXPECT_EQ(findRow(results, u"w600")->data.LPR, 600.0 / 650.0);
    EXPECT_EQ(findRow(results, u"w700")->data.LPR, 1.0);

    Lines lines;
    const NameList oneName { u"big.txt" };
    const BatchBlock block { &lines, &oneName };
    SpocitejStatistiku(explore, reference, settings, results, sink, nullptr, &block);
    std::multiset<std::u16string> wLines;
    // The filler word has a group of its own and may or may not get a line, so only lines starting
    // with w are compared. w700 has ratio 1 and must be missing. The numbers are written with 15
    // significant digits.
    for (const auto& line : lines)
        if (line.starts_with(u"w"))
            wLines.insert(line);
    EXPECT_EQ(
        wLines, (std::multiset<std::u16string> { u"w800\t1.06666666666667", u"w600\t0.923076923076923" }));
}

TEST(SpocitejStatistiku, EveryRowCarriesItsGroupsLimitsAndRule)
{
    FrequencyList reference, explore;
    // The counts run from 1 to 60, and each comes up five times in 300 steps, since 37 and 60
    // share no factor. That makes 60 groups of five words. The explored count is a remainder
    // modulo n + 1 and so never exceeds n: k = 2 gives n = 15 and 22 % 16 = 6.
    for (uint32_t k = 0; k < 300; ++k) {
        const std::u16string w = u"t" + formatCount(k);
        const uint32_t n = 1 + (k * 37) % 60;
        reference[w].H = n;
        // A zero count is left out instead of stored, so absent words are tested along with those
        // that are present.
        if (k % 3 && (k * 11) % (n + 1) != 0)
            explore[w].H = (k * 11) % (n + 1);
    }
    const uint32_t N = tokenTotal(reference), K = tokenTotal(explore);
    // alpha is the probability left on one side: (100 - level) / 200, so level 95 gives 0.025 and
    // level 99 gives 0.005.
    for (const auto& [level, alpha] : { std::pair { u"95", 0.025 }, { u"99", 0.005 }, { u"90", 0.05 } }) {
        StatisticsSettings settings;
        settings.confidenceLevel = level;
        settings.positiveOnly = false;
        Results results;
        RecordingSink sink;
        SpocitejStatistiku(explore, reference, settings, results, sink, &sink, nullptr);
        EXPECT_TRUE(sink.texts.empty());
        ASSERT_EQ(results.Data.count(), reference.size());
        for (const auto& row : results.Data.rows()) {
            const uint32_t n = reference.at(results.Data.textOf(row)).H;
            const auto found = explore.find(results.Data.textOf(row));
            const uint32_t x = found == explore.end() ? 0 : found->second.H;
            // The limits are computed again for each row on its own, so a row that was given
            // another group's limits would fail here.
            const ConfidenceLimits m = SpocitejMeze(N, K, n, alpha);
            EXPECT_EQ(row.data.LCL, m.LCL);
            EXPECT_EQ(row.data.UCL, m.UCL);
            EXPECT_EQ(row.data.FSub, x);
            EXPECT_EQ(row.data.F, n - x);
            EXPECT_EQ(row.data.LPR, mrRule(x, m));
        }
    }
}

// Word types with small counts and with counts of 2^16 and more, in several groups of several members.
void fillMixedCounts(FrequencyList& reference, FrequencyList& explore)
{
    // Every fifth word gets 65536, 135536 or 205536, the others 1 to 40. k = 5 gives 65536 + 2 *
    // 70000 = 205536 and k = 1 gives 14. Every seventh word starts with a character outside ASCII.
    for (uint32_t k = 0; k < 400; ++k) {
        const std::u16string w = (k % 7 == 0 ? u"\u010D" : u"w") + formatCount(k);
        const uint32_t n = k % 5 == 0 ? 65536 + (k % 3) * 70000 : 1 + (k * 13) % 40;
        reference[w].H = n;
        // The remainder modulo n keeps the explored count within 1 to n, and the second one caps
        // it at 30: k = 1 gives 1 + 7 = 8 of 14. Every fourth word is missing from the explored
        // text.
        if (k % 4 != 0)
            explore[w].H = 1 + (k * 7) % n % 30;
    }
}

TEST(SpocitejStatistiku, ContainedInComparesTheTotalsAndEachSharedType)
{
    const FrequencyList reference = makeList({ { u"a", 5 }, { u"b", 3 }, { u"c", 2 } });
    const struct
    {
        FrequencyList explore;
        bool contained;
    } cases[] = {
        { makeList({ { u"a", 5 }, { u"b", 3 } }), true }, // equal counts
        { makeList({ { u"b", 4 }, { u"a", 1 } }), false }, // one type more often than there
        { makeList({ { u"x", 7 }, { u"a", 1 } }), true }, // a type the reference lacks is not evaluated
        { makeList({ { u"x", 9 }, { u"a", 2 } }), false }, // more tokens in all
    };
    // The reference holds 10 tokens. In the last case a alone would pass with 2 of 5, so only the
    // total of 11 can make it fail; in the second the total of 5 passes and b fails with 4 of 3.
    for (const auto& c : cases)
        EXPECT_EQ(containedIn(c.explore, reference, sharedTypes(c.explore, reference)), c.contained);
}

TEST(SpocitejStatistiku, RowsComeGroupByGroupInTheOrderOfAMapOfTheCounts)
{
    // The groups go out in the order of an unordered map keyed by the count and filled in the reference
    // list's order (the counts' hash is the one the statistics use); each group's word types in the
    // list's order.
    struct Hash
    {
        // The iteration order of an unordered map depends on the hash, so this must stay the same
        // function as the one the statistics use, or the expected order no longer applies.
        size_t operator()(uint32_t n) const noexcept
        {
            return static_cast<size_t>(n * 0x9E3779B97F4A7C15ull);
        }
    };
    FrequencyList reference, explore;
    fillMixedCounts(reference, explore);
    const double share = static_cast<double>(tokenTotal(explore)) / tokenTotal(reference);
    for (const bool positiveOnly : { false, true }) {
        std::unordered_map<uint32_t, uint32_t, Hash> groups;
        std::vector<std::vector<std::u16string_view>> members;
        for (const auto& [type, box] : reference) {
            const auto found = explore.find(type);
            const uint32_t x = found == explore.end() ? 0 : found->second.H;
            // Words that fail the filter are skipped before their group is made. A group without
            // members would not change the expected texts itself, but its extra key could change
            // the order in which the map iterates.
            if (positiveOnly && !(x > 0 && static_cast<double>(x) / box.H > share))
                continue;
            // The mapped value is the index of the group's member list. try_emplace leaves an
            // existing entry alone, so the new index takes effect only for a count seen for the
            // first time, and the list is then added to match it.
            const auto [it, added] = groups.try_emplace(box.H, static_cast<uint32_t>(members.size()));
            if (added)
                members.emplace_back();
            members[it->second].push_back(type);
        }
        std::vector<std::u16string_view> expected;
        for (const auto& [n, group] : groups)
            expected.insert(expected.end(), members[group].begin(), members[group].end());

        StatisticsSettings settings;
        settings.positiveOnly = positiveOnly;
        Results results;
        RecordingSink sink;
        SpocitejStatistiku(explore, reference, settings, results, sink, &sink, nullptr);
        ASSERT_EQ(results.Data.count(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(results.Data.text(i), expected[i]) << i;
            // Row ids have to follow the output order from 0 without gaps, also when the filter
            // drops words.
            EXPECT_EQ(results.Data.rowId(i), i);
        }
    }
}

TEST(SpocitejStatistiku, TakingTheListsGivesTheSameRowsAndTheTextsOutliveThem)
{
    for (const bool positiveOnly : { false, true }) {
        SCOPED_TRACE(positiveOnly);
        StatisticsSettings settings;
        settings.positiveOnly = positiveOnly;
        RecordingSink sink;
        Results kept, taken;
        std::vector<std::u16string> texts;
        {
            FrequencyList reference, explore;
            fillMixedCounts(reference, explore);
            SpocitejStatistiku(explore, reference, settings, kept, sink, &sink, nullptr);
            // The texts are copied into strings while the lists still exist, to have something to
            // compare with once the lists are gone.
            for (size_t i = 0; i < kept.Data.count(); ++i)
                texts.emplace_back(kept.Data.text(i));
            FrequencyList referenceCopy = reference, exploreCopy = explore;
            // The shared types are worked out from the copies, since those are the lists handed
            // over with them.
            SharedTypes shared = sharedTypes(exploreCopy, referenceCopy);
            SpocitejStatistiku(std::move(exploreCopy), std::move(referenceCopy), std::move(shared), settings,
                taken, sink, &sink);
            EXPECT_TRUE(referenceCopy.empty());
            EXPECT_TRUE(exploreCopy.empty());
            reference.clear(); // the rows keep what their texts lie in
        }
        EXPECT_TRUE(sink.texts.empty());
        ASSERT_EQ(taken.Data.count(), kept.Data.count());
        ASSERT_EQ(texts.size(), kept.Data.count());
        size_t units = 0;
        // By now both original lists are destroyed and the copies were taken over, so reading
        // these texts shows that each Results keeps them alive by itself.
        for (size_t i = 0; i < kept.Data.count(); ++i) {
            EXPECT_EQ(kept.Data.text(i), texts[i]);
            EXPECT_EQ(taken.Data.text(i), texts[i]);
            EXPECT_EQ(taken.Data.rowId(i), kept.Data.rowId(i));
            const TDatova a = kept.Data.record(i), b = taken.Data.record(i);
            EXPECT_TRUE(a.LPR == b.LPR && a.F == b.F && a.FSub == b.FSub && a.LCL == b.LCL && a.UCL == b.UCL);
            units += texts[i].size();
        }
        // The reported size must equal the summed length of the row texts in UTF-16 units, so text
        // of words without a row must not be counted.
        EXPECT_EQ(kept.Data.textUnits(), units);
        EXPECT_EQ(taken.Data.textUnits(), units);
        EXPECT_EQ(taken.D, kept.D);
        EXPECT_EQ(taken.Subd, kept.Subd);
    }
}

// Records, at the moment of the message, how much output already exists.
struct OrderSink : MessageSink
{
    const Results* results = nullptr;
    const Lines* lines = nullptr;
    std::vector<std::u16string> texts;
    size_t rowsAtMessage = 0;
    size_t linesAtMessage = 0;
    // Reads through both pointers, so they must be set before a call that can send a message. Each
    // message overwrites the two sizes, which leaves those of the last one.
    void show(const std::u16string& text) override
    {
        texts.push_back(text);
        rowsAtMessage = results->Data.count();
        linesAtMessage = lines->size();
    }
};

TEST(SpocitejStatistiku, ConfidenceLevelMessages)
{
    const FrequencyList explore = makeList({ { u"B", 8 }, { u"A", 2 } });
    const FrequencyList reference = makeList({ { u"A", 52 }, { u"B", 10 }, { u"C", 48 } });

    // Runs the same input once in single mode and once in batch mode with the given level, hands
    // back the messages of both calls through texts and returns the limits of the single run by
    // word.
    auto limitsAt = [&](std::u16string_view level, char16_t separator, std::vector<std::u16string>& texts) {
        StatisticsSettings settings;
        settings.confidenceLevel = level;
        settings.decimalSeparator = separator;
        settings.positiveOnly = false;
        Results results;
        results.Data.append(u"old", TDatova {});
        Lines lines;
        const NameList oneName { u"x.txt" };
        OrderSink sink;
        sink.results = &results;
        sink.lines = &lines;
        Results single;
        RecordingSink presenter;
        SpocitejStatistiku(explore, reference, settings, single, sink, &presenter, nullptr);
        const BatchBlock block { &lines, &oneName };
        SpocitejStatistiku(explore, reference, settings, results, sink, nullptr, &block);
        // The message, once per call, comes before any output of the batch call.
        if (!sink.texts.empty()) {
            // The sink watches the batch call's results and lines, and that call runs last. One
            // row is the old one, still there, so the message came before the results were
            // cleared.
            EXPECT_EQ(sink.rowsAtMessage, 1u);
            EXPECT_EQ(sink.linesAtMessage, 0u);
        }
        texts = sink.texts;
        std::map<std::u16string, ConfidenceLimits> out;
        for (const auto& row : single.Data.rows())
            out[std::u16string(single.Data.textOf(row))] = ConfidenceLimits { row.data.LCL, row.data.UCL };
        return out;
    };

    std::vector<std::u16string> texts;
    const auto at95 = limitsAt(u"95", u'.', texts);
    EXPECT_TRUE(texts.empty());

    const std::u16string notNumber = msg::kLevelNotNumber;
    const std::u16string outOfRange = msg::kLevelOutOfRange;
    struct Case
    {
        const char16_t* level;
        char16_t separator;
        std::u16string message;
    };
    // The message ends with the setting exactly as entered, spaces included. Text that does not
    // parse with the chosen separator counts as no number, as 97.5 does with a comma. 0 and 100
    // are refused too, so a level must lie strictly between them.
    const Case fallBackTo95[] = {
        { u"abc", u'.', notNumber + u"abc" },
        { u"", u'.', notNumber },
        { u"95 %", u'.', notNumber + u"95 %" },
        { u"97.5", u',', notNumber + u"97.5" },
        { u"1E400", u'.', outOfRange + u"1E400" }, // too large for a double, still a number
        { u"1.8e308", u'.', outOfRange + u"1.8e308" },
        { u"-1e400", u'.', outOfRange + u"-1e400" },
        { u"1.79769313486232E308", u'.', outOfRange + u"1.79769313486232E308" },
        { u"0", u'.', outOfRange + u"0" },
        { u"100", u'.', outOfRange + u"100" },
        { u"-5", u'.', outOfRange + u"-5" },
        { u"150", u'.', outOfRange + u"150" },
        { u" -100 ", u'.', outOfRange + u" -100 " },
    };
    for (const auto& c : fallBackTo95) {
        const auto limits = limitsAt(c.level, c.separator, texts);
        // Two equal messages are expected because limitsAt makes two calls. The run goes on after
        // each of them with the limits of level 95.
        EXPECT_EQ(texts, (std::vector<std::u16string> { c.message, c.message })) << toUtf8(c.level);
        EXPECT_EQ(limits, at95) << toUtf8(c.level);
    }

    // Accepted levels other than 95 change the limits and give no message.
    const auto at975 = limitsAt(u"97,5", u',', texts);
    EXPECT_TRUE(texts.empty());
    const uint32_t N = 110, K = 10;
    // Level 97.5 leaves (100 - 97.5) / 200 = 0.0125 on each side, and level 50 leaves 0.25. The
    // second level is written with spaces and an exponent, which must be accepted.
    EXPECT_EQ(at975.at(u"A"), SpocitejMeze(N, K, 52, 0.0125));
    const auto at50 = limitsAt(u" 5E1 ", u'.', texts);
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(at50.at(u"C"), SpocitejMeze(N, K, 48, 0.25));
}

TEST(SpocitejStatistiku, OnOneAllowedCpuTheLimitsStartNoThread)
{
    // Thousands of groups, enough for a thread per 64 of them on a machine of many cores.
    FrequencyList explore;
    FrequencyList reference;
    // The reference counts 20 to 6019 are all different, so each of these words is a group of its
    // own. The explored counts stay between 1 and 7 and never exceed them.
    for (uint32_t i = 0; i < 6000; ++i) {
        const std::u16string word = u"w" + fromUtf8(std::to_string(i));
        explore[word].H = 1 + i % 7;
        reference[word].H = 20 + i;
    }
    reference[u"filler"].H = 10'000'000;
    StatisticsSettings settings;
    settings.positiveOnly = false;
    Results results;
    RecordingSink sink;
    // Both helpers are created after the lists are filled and before the call, so that the call
    // runs under the restriction and the thread count covers it.
    const test::OneCpu oneCpu;
    test::ExtraThreads extra;
    SpocitejStatistiku(explore, reference, settings, results, sink, &sink, nullptr);
    EXPECT_EQ(extra.stop(), 0u);
    EXPECT_EQ(extra.started(), 0u);
    // 6000 words and the filler make 6001 rows, which shows that the work was really done and not
    // skipped.
    EXPECT_GT(results.Data.rows().size(), 6000u);
}

} // namespace
} // namespace orvalis
