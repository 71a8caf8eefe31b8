/*
 * Checks the comparison functions and sortResults, which has to give the order of a plain
 * quicksort down to the places of equal rows. That quicksort is written out here as referenceSort
 * and works on a copy of the same list, one exchange at a time. Most sorting tests build a list,
 * copy it, sort both and compare texts and MR values exactly. Some pass one TextSortKeys object
 * through many sorts, so that keys kept from an earlier sort are tried after rows have moved or
 * texts have changed. The last tests give the expected order outright.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "results/sorting.h"

namespace orvalis {
namespace {

using Compare = int32_t (*)(const ResultsList&, size_t, size_t, bool);

// Ties a comparison function to the count it compares, through a pointer to member, so that one
// test body serves all four counts.
struct Field
{
    const char* name;
    Compare compare;
    Count TDatova::*member;
};

// The order matters: referenceSort takes the entry at key - 2, so keys 2 to 5 must mean F, FSub,
// LCL and UCL in turn.
const Field countFields[] = {
    { "F", PorovnejF, &TDatova::F },
    { "FSub", PorovnejFSub, &TDatova::FSub },
    { "LCL", PorovnejLCL, &TDatova::LCL },
    { "UCL", PorovnejUCL, &TDatova::UCL },
};

// The comparisons take a list and two indexes, so the records to compare are put in rows 0 and 1.
ResultsList twoRows(const TDatova& first, const TDatova& second)
{
    ResultsList list;
    list.append(u"first", first);
    list.append(u"second", second);
    return list;
}

TEST(PorovnejLPR, MrDifferencesBelowOneHundredMillionthAreEqual)
{
    struct Case
    {
        double first, second;
        int32_t ascending;
    };
    const Case cases[] = {
        { 1, 1, 0 },
        { 1 + 0.5e-8, 1, 0 },
        { 1, 1 + 0.9e-8, 0 },
        { 1 + 2e-8, 1, 1 },
        { 1, 1 + 2e-8, -1 },
        { 0, 0.9e-8, 0 },
        { 0, 1.1e-8, -1 },
        { 50, 1, 1 },
        { 1, 30, -1 },
        { 0.0001, 0.00010002, -1 },
        { 1e300, -1e300, 1 }, // the difference overflows to infinity
        { 0, 0.5, -1 },
    };
    for (const Case& c : cases) {
        const ResultsList list = twoRows({ c.first, 0, 0, 0, 0 }, { c.second, 0, 0, 0, 0 });
        EXPECT_EQ(PorovnejLPR(list, 0, 1, false), c.ascending) << c.first << " vs " << c.second;
        EXPECT_EQ(PorovnejLPR(list, 0, 1, true), -c.ascending) << c.first << " vs " << c.second;
    }
}

// The result must be a true comparison of unsigned numbers. Subtracting and cutting to 32 bits
// would turn 4294967295 against 0 into -1, where 1 is expected.
TEST(PorovnejCounts, NumericOrderOfSixtyFourBitCounts)
{
    struct Case
    {
        Count first, second;
        int32_t ascending, descending;
    };
    const Case cases[] = {
        { 7, 7, 0, 0 },
        { 5, 3, 1, -1 },
        { 3, 5, -1, 1 },
        { 0, 4294967295u, -1, 1 }, // no wrap: a huge count goes after 0
        { 4294967295u, 0, 1, -1 },
        { 2147483648u, 0, 1, -1 },
        { 0, 2147483648u, -1, 1 },
        { 4294967296u, 4294967295u, 1, -1 }, // across 2^32
        { kMaxCount, 0, 1, -1 },
        { kMaxCount - 1, kMaxCount, -1, 1 },
    };
    for (const Field& field : countFields) {
        for (const Case& c : cases) {
            TDatova first, second;
            first.*field.member = c.first;
            second.*field.member = c.second;
            first.LPR = 5; // other fields do not matter
            const ResultsList list = twoRows(first, second);
            EXPECT_EQ(field.compare(list, 0, 1, false), c.ascending)
                << field.name << ' ' << c.first << ' ' << c.second;
            EXPECT_EQ(field.compare(list, 0, 1, true), c.descending)
                << field.name << ' ' << c.first << ' ' << c.second;
        }
    }
}

// The quicksort written out step by step on the list itself, as a reference for the fast one.
void referenceSort(
    ResultsList& list, std::function<int32_t(size_t, size_t)> compare, ptrdiff_t L, ptrdiff_t R)
{
    ptrdiff_t I;
    do {
        I = L;
        ptrdiff_t J = R;
        ptrdiff_t P = (L + R) / 2;
        do {
            // Both scans stop at a row equal to the pivot, so equal rows are exchanged too. This
            // decides where ties end up, and a comparison of <= or >= here would give another
            // order.
            while (compare(static_cast<size_t>(I), static_cast<size_t>(P)) < 0)
                ++I;
            while (compare(static_cast<size_t>(J), static_cast<size_t>(P)) > 0)
                --J;
            if (I <= J) {
                if (I != J)
                    list.exchange(static_cast<size_t>(I), static_cast<size_t>(J));
                // P is the place of the pivot, not a copy of it, so it has to follow when the
                // pivot row itself is exchanged. Otherwise the scans would go on comparing with a
                // different row.
                if (P == I)
                    P = J;
                else if (P == J)
                    P = I;
                ++I;
                --J;
            }
        } while (I <= J);
        // Only the left part is sorted by a recursive call; the right part is taken by the next
        // round of the outer loop, with L moved up to I.
        if (L < J)
            referenceSort(list, compare, L, J);
        L = I;
    } while (I < R);
}

// Chooses the comparison for a key and sorts the whole list. The comparisons read the list by
// index at each call, so they see the rows as exchanged so far.
void referenceSort(ResultsList& list, int key, bool descending, const TextCollator& collator)
{
    // An empty list would give a last index of -1, and the quicksort compares before it checks its
    // bounds.
    if (list.count() < 2)
        return;
    std::function<int32_t(size_t, size_t)> compare;
    switch (key) {
    case 0:
        // The direction is not used for the word type, which sorts ascending either way.
        compare = [&](size_t a, size_t b) { return collator.compare(list.text(a), list.text(b)); };
        break;
    case -1:
    case 1:
        compare = [&](size_t a, size_t b) { return PorovnejLPR(list, a, b, descending); };
        break;
    case 2:
    case 3:
    case 4:
    case 5:
        compare
            = [&, f = countFields[key - 2].compare](size_t a, size_t b) { return f(list, a, b, descending); };
        break;
    // Other keys leave the list as it is, as sortResults must do too.
    default:
        return;
    }
    referenceSort(list, compare, 0, static_cast<ptrdiff_t>(list.count()) - 1);
}

std::vector<std::u16string> texts(const ResultsList& list)
{
    std::vector<std::u16string> out;
    for (const auto& row : list.rows())
        out.emplace_back(list.textOf(row));
    return out;
}

// Rows with few distinct values (many ties), and each with a unique tag so the order shows.
ResultsList randomList(std::mt19937& random, size_t n, bool wideCounts)
{
    // The three spellings of apple are equal when case is ignored, so they tie without being the
    // same text.
    static const std::u16string words[] = { u"apple", u"Apple", u"APPLE", u"banana", u"chata", u"hrad",
        u"ihned", u"Ångström", u"zebra", u"" };
    ResultsList list;
    for (size_t i = 0; i < n; ++i) {
        TDatova d;
        // Eight steps of 0.5, with 0, 0.4e-8 or 0.8e-8 added. These additions stay under the
        // tolerance of 1e-8, so rows on the same step tie although their bits differ.
        d.LPR = static_cast<double>(random() % 8) * 0.5 + static_cast<double>(random() % 3) * 0.4e-8;
        // Wide counts differ by 2^31 and more, across 2^32 and up to 2^64 - 1.
        static const Count wide[] = { 0, 1, 2147483647u, 2147483648u, 4294967295u, 4294967296u, kMaxCount };
        auto count = [&] {
            return wideCounts ? wide[random() % std::size(wide)] : static_cast<Count>(random() % 6);
        };
        d.F = count();
        d.FSub = count();
        d.LCL = count();
        d.UCL = count();
        // Two letters counting up with i: row 0 has #AA, row 1 #BA, row 26 #AB. After 676 rows
        // they start again. About one row in four gets its tag.
        const std::u16string tag = u"#" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26))
            + std::u16string(1, static_cast<char16_t>(u'A' + i / 26 % 26));
        list.append(words[random() % std::size(words)] + (random() % 4 == 0 ? tag : u""), d);
        // tag the record too, through LPR bits too fine to change a comparison
        list.record(i).LPR += static_cast<double>(i) * 1e-13;
    }
    return list;
}

// The exact MRs in list order. Since they carry the fine tag of each row, they show which of
// several tied rows stands where.
std::vector<double> lprs(const ResultsList& list)
{
    std::vector<double> out;
    for (const auto& row : list.rows())
        out.push_back(row.data.LPR);
    return out;
}

TEST(SortResults, MakesExactlyTheExchangesOfTheQuicksort)
{
    const TextCollator collator("cs_CZ");
    // A fixed seed, so each run sorts the same lists and a failure can be repeated.
    std::mt19937 random(12345);
    for (size_t n : { 2u, 3u, 5u, 17u, 64u, 300u, 1000u }) {
        for (bool wide : { false, true }) {
            for (int key = -1; key <= 5; ++key) {
                for (bool descending : { false, true }) {
                    ResultsList fast = randomList(random, n, wide);
                    // Copied before any sort, because the order of tied rows depends on the order
                    // both sorts start from.
                    ResultsList reference = fast;
                    // Twice in a row: equal rows may move again, the same way in both.
                    for (int round = 0; round < 2; ++round) {
                        sortResults(fast, key, descending, collator);
                        referenceSort(reference, key, descending, collator);
                        // Compares the doubles bit for bit, not with the tolerance, so two tied
                        // rows in swapped places make this fail.
                        ASSERT_EQ(lprs(fast), lprs(reference))
                            << "n=" << n << " key=" << key << " desc=" << descending << " round=" << round;
                        ASSERT_EQ(texts(fast), texts(reference));
                    }
                }
            }
        }
    }
}

// Sorts `kept` with the kept keys and `reference` by the quicksort written out; both must agree.
void expectSortAsReference(ResultsList& kept, ResultsList& reference, TextSortKeys& keys,
    const TextCollator& collator, int key, bool descending, const char* what)
{
    sortResults(kept, key, descending, collator, &keys);
    referenceSort(reference, key, descending, collator);
    ASSERT_EQ(texts(kept), texts(reference)) << what << " key=" << key;
    ASSERT_EQ(lprs(kept), lprs(reference)) << what << " key=" << key;
}

// Lists large enough that the collation keys are made, and the ranges sorted, on several threads
// (where the machine has them): still exactly the order of the quicksort on one.
TEST(SortResults, LargeListsSortAsTheQuicksort)
{
    const TextCollator collator("cs_CZ");
    std::mt19937 random(4242);
    ResultsList fast = randomList(random, 120000, false);
    ResultsList reference = fast;
    TextSortKeys keys;
    // The word type is sorted twice with a sort by MR between, so the second time the kept keys
    // meet rows in another order.
    for (const auto& [key, descending] : { std::pair { 0, false }, { 1, true }, { 0, true }, { 2, false } })
        expectSortAsReference(fast, reference, keys, collator, key, descending, "large");
}

// Word types all different under the collation go straight to their places; one pair equal under it
// (a word with and without its capital) brings back the quicksort, which decides their order.
TEST(SortResults, DistinctWordTypesAndOneEqualPair)
{
    const TextCollator collator("cs_CZ");
    std::mt19937 random(31);
    // The array also holds the terminating zero, which is why 1 is taken from its size below.
    // Twelve letters are left.
    static const char16_t letters[] = u"abcčdhiřsšzž";
    ResultsList kept;
    for (size_t i = 0; i < 3000; ++i) {
        std::u16string word(1, static_cast<char16_t>(u'a' + i % 26));
        // Writes i in base 12 with these letters, lowest digit first, so no two words are the
        // same. For i = 13 the word is n, then b for 13 % 12 and b for 1: nbb.
        for (size_t k = i; k > 0; k /= std::size(letters) - 1)
            word += letters[k % (std::size(letters) - 1)];
        kept.append(word, { static_cast<double>(random() % 5), 0, 0, 0, 0 });
    }
    ResultsList reference = kept;
    TextSortKeys keys;
    for (int key : { 0, 1, 0 })
        expectSortAsReference(kept, reference, keys, collator, key, false, "distinct");
    // Made as a string of its own before the appends. It takes the word in row 7 and puts A in
    // place of the first letter; the other word differs from it only by a small a.
    const std::u16string capital = u"A" + std::u16string(kept.text(7).substr(1));
    const std::u16string lower = u"a" + capital.substr(1);
    for (ResultsList* list : { &kept, &reference }) {
        list->append(capital, {});
        list->append(lower, {});
    }
    for (int key : { 0, 1, 0 })
        expectSortAsReference(kept, reference, keys, collator, key, false, "one equal pair");
}

// Kept collation keys follow their rows through the sorts by other keys, and are made again once the
// texts change: every sort gives what the quicksort with fresh keys gives.
TEST(SortResults, KeptCollationKeysSortAsFreshOnes)
{
    const TextCollator collator("cs_CZ");
    std::mt19937 random(777);
    ResultsList kept = randomList(random, 500, false);
    ResultsList reference = kept;
    TextSortKeys keys;
    const auto both = [&](int key, bool descending, const char* what) {
        expectSortAsReference(kept, reference, keys, collator, key, descending, what);
    };
    // Mixes sorts by word type with sorts by numbers, and sorts by word type twice running, which
    // may move tied rows again without any key in between.
    for (int key : { 0, 1, 0, 3, 5, 0, 0, 2, 0 })
        both(key, key % 2 == 0, "sequence");
    // Row 7 is the same row in both lists, because the sorts before have left them in the same
    // order.
    kept.setText(7, u"aaa");
    reference.setText(7, u"aaa");
    both(0, false, "after setText");
    kept.append(u"Zz", {});
    reference.append(u"Zz", {});
    both(1, true, "after append");
    both(0, false, "after append");
    // The keys now in the object belong to the texts of the first list. They must not be used for
    // this one, nor the keys of this one for the first list afterwards.
    ResultsList other = randomList(random, 300, true); // another list through the same keys
    ResultsList otherReference = other;
    sortResults(other, 0, false, collator, &keys);
    referenceSort(otherReference, 0, false, collator);
    ASSERT_EQ(texts(other), texts(otherReference));
    both(0, false, "back to the first list");
}

// With two equal rows the pivot is row 0, both scans stop at once with I = 0 and J = 1, and the
// rows are exchanged. A second sort brings them back. A shortcut that leaves equal or sorted rows
// alone would fail here.
TEST(SortResults, TwoEqualRowsAreExchangedByEverySort)
{
    const TextCollator collator("en_US");
    for (int key = -1; key <= 5; ++key) {
        for (bool descending : { false, true }) {
            ResultsList list;
            list.append(u"Word", { 2.0, 3, 4, 5, 6 });
            // Equal to the first row under every key: the texts differ only by case, the MRs by
            // half the tolerance, and the counts are the same. The exact MR still tells the two
            // apart.
            list.append(u"word", { 2.0 + 0.5e-8, 3, 4, 5, 6 });
            sortResults(list, key, descending, collator);
            EXPECT_EQ(list.text(0), u"word") << key << ' ' << descending;
            EXPECT_EQ(list.record(0).LPR, 2.0 + 0.5e-8); // the record moves with its text
            sortResults(list, key, descending, collator);
            EXPECT_EQ(list.text(0), u"Word") << key << ' ' << descending;
            EXPECT_EQ(list.record(0).LPR, 2.0);
        }
    }
}

TEST(SortResults, NumberKeysFollowTheDirection)
{
    const TextCollator collator;
    ResultsList list;
    // FSub runs against the other columns: the row with the lowest F has the highest FSub. Taking
    // one column for the other would turn the order round.
    list.append(u"one", { 1, 10, 300, 0, 7 });
    list.append(u"fifty", { 50, 30, 100, 2, 9 });
    list.append(u"thirty", { 30, 20, 200, 1, 8 });
    struct Case
    {
        int key;
        bool descending;
        std::vector<std::u16string> order;
    };
    const Case cases[] = {
        { 1, true, { u"fifty", u"thirty", u"one" } },
        { 1, false, { u"one", u"thirty", u"fifty" } },
        { -1, true, { u"fifty", u"thirty", u"one" } },
        { -1, false, { u"one", u"thirty", u"fifty" } },
        { 2, true, { u"fifty", u"thirty", u"one" } },
        { 2, false, { u"one", u"thirty", u"fifty" } },
        { 3, true, { u"one", u"thirty", u"fifty" } },
        { 3, false, { u"fifty", u"thirty", u"one" } },
        { 4, false, { u"one", u"thirty", u"fifty" } },
        { 5, true, { u"fifty", u"thirty", u"one" } },
        { 0, true, { u"fifty", u"one", u"thirty" } }, // text is always ascending
        { 0, false, { u"fifty", u"one", u"thirty" } },
    };
    // The same list goes from case to case in the order the last sort left. No column has ties, so
    // the result does not depend on it.
    for (const Case& c : cases) {
        sortResults(list, c.key, c.descending, collator);
        EXPECT_EQ(texts(list), c.order) << c.key << ' ' << c.descending;
    }
}

TEST(SortResults, UnknownKeysAndShortListsAreLeftAlone)
{
    const TextCollator collator;
    ResultsList list;
    list.append(u"b", { 1, 1, 1, 1, 1 });
    list.append(u"a", { 2, 2, 2, 2, 2 });
    // -2 and 6 lie just outside the valid keys, -1 to 5. The rows are in descending order by text
    // and ascending by numbers, so many a wrong sort would show.
    for (int key : { -2, 6, 100 }) {
        sortResults(list, key, false, collator);
        EXPECT_EQ(texts(list), (std::vector<std::u16string> { u"b", u"a" }));
    }
    ResultsList one;
    one.append(u"x", {});
    sortResults(one, 1, true, collator);
    EXPECT_EQ(one.count(), 1u);
    ResultsList none;
    sortResults(none, 0, true, collator);
    EXPECT_EQ(none.count(), 0u);
}

// In Czech ch is a letter of its own after h, and č one after c, so CH and chata follow Hrad, and
// Čáp follows cesta. In English they sort as plain letters, with the accent counting only after
// them, so Čáp comes before cesta.
TEST(SortResults, WordTypesByTheLocaleWithCaseIgnored)
{
    const std::vector<std::u16string> words = { u"ihned", u"Hrad", u"chata", u"CH", u"h", u"Čáp", u"cesta" };
    struct Case
    {
        const char* locale;
        std::vector<std::u16string> order;
    };
    const Case cases[] = {
        { "cs_CZ", { u"cesta", u"Čáp", u"h", u"Hrad", u"CH", u"chata", u"ihned" } },
        { "en_US", { u"Čáp", u"cesta", u"CH", u"chata", u"h", u"Hrad", u"ihned" } },
    };
    for (const Case& c : cases) {
        const TextCollator collator(c.locale);
        for (bool descending : { false, true }) {
            // A new list for each direction, so the second sort does not start from rows already
            // in order.
            ResultsList list;
            for (const auto& w : words)
                list.append(w, {});
            sortResults(list, 0, descending, collator);
            EXPECT_EQ(texts(list), c.order) << c.locale << ' ' << descending;
        }
    }
}

} // namespace
} // namespace orvalis
