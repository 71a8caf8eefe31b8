// The filters of the results table: each on a small list, together, and the stop list's reading.
#include <gtest/gtest.h>

#include "analysis/base/error.h"
#include "results/filters.h"
#include "tests/support/testsupport.h"

namespace orvalis {
namespace {

/// A few rows in MR order: keywords, a stop word in two cases, a rare type and an absent one.
Results example()
{
    Results r;
    r.D = 10000;
    r.Subd = 1000;
    r.Data.append(u"Emma", TDatova { 5, 80, 60, 3, 9 });
    r.Data.append(u"Harriet", TDatova { 2, 20, 12, 1, 4 });
    r.Data.append(u"the", TDatova { 1, 600, 60, 0, 2 });
    r.Data.append(u"The", TDatova { 1, 50, 5, 0, 2 });
    r.Data.append(u"Mrs", TDatova { 0.5, 30, 1, 0, 1 });
    r.Data.append(u"Bath", TDatova { 0, 40, 0, 0, 1 });
    return r;
}

std::u16string typesOf(const Results& results)
{
    std::u16string types;
    for (size_t row = 0; row < results.Data.count(); ++row)
        types += (row ? u" " : u"") + std::u16string(results.Data.text(row));
    return types;
}

TEST(Filters, EachFilterAndTheirCombination)
{
    struct Case
    {
        const char* name;
        RowFilters filters;
        std::u16string kept;
    };
    const auto with = [](auto set) {
        RowFilters f;
        set(f);
        return f;
    };
    const Case cases[] = {
        { "none", {}, u"Emma Harriet the The Mrs Bath" },
        { "min freq", with([](RowFilters& f) { f.minFreq = 12; }), u"Emma Harriet the" },
        { "min freq 0 keeps all", with([](RowFilters& f) { f.minFreq = 0; }),
            u"Emma Harriet the The Mrs Bath" },
        { "min ref freq", with([](RowFilters& f) { f.minRefFreq = 30; }), u"Emma the The Mrs Bath" },
        // the, 60 in 1000 against 540 in 9000, is at its expectation (p = 1); Mrs, 1 against 29, has
        // p = 0.16; Bath, 0 against 40, p = 0.004.
        { "max p", with([](RowFilters& f) { f.maxP = 0.01; }), u"Emma Harriet Bath" },
        { "top", with([](RowFilters& f) { f.top = 2; }), u"Emma Harriet" },
        { "top beyond the rows", with([](RowFilters& f) { f.top = 100; }), u"Emma Harriet the The Mrs Bath" },
        { "stop list, case as it is", with([](RowFilters& f) {
             f.stopList = { u"the", u"Mrs" };
         }),
            u"Emma Harriet The Bath" },
        { "stop list, case folded", with([](RowFilters& f) {
             f.caseSensitive = false;
             f.stopList = parseStopList("THE\n", false);
         }),
            u"Emma Harriet Mrs Bath" },
        { "pattern", with([](RowFilters& f) { f.pattern = u"^[A-Z]"; }), u"Emma Harriet The Mrs Bath" },
        { "pattern, case folded", with([](RowFilters& f) {
             f.pattern = u"^h";
             f.caseSensitive = false;
         }),
            u"Harriet" },
        // Top counts the rows the others keep.
        { "together", with([](RowFilters& f) {
             f.minFreq = 1;
             f.stopList = { u"Emma" };
             f.top = 2;
         }),
            u"Harriet the" },
    };
    const Results results = example();
    for (const Case& c : cases) {
        const Results kept = filteredResults(results, c.filters);
        EXPECT_EQ(typesOf(kept), c.kept) << c.name;
        EXPECT_EQ(kept.D, results.D);
        EXPECT_EQ(kept.Subd, results.Subd);
        EXPECT_EQ(
            c.filters.active(), c.kept != u"Emma Harriet the The Mrs Bath" || std::string(c.name) != "none")
            << c.name;
    }
}

TEST(Filters, MinRangeKeepsTypesInEnoughTexts)
{
    Results results = example();
    // d_x by the rows' numbers: Harriet in one text only, Mrs without a measure, Bath in none, and no
    // entry at all for the last row.
    auto texts = std::make_shared<TextColumns>();
    texts->exploredTexts = 3;
    for (const int64_t d : { 3, 1, 3, 2, -1 }) {
        TextMeasures m;
        m.exploredTexts = d;
        texts->rows.push_back(m);
    }
    results.texts = texts;
    // Sorted otherwise than appended: the measures go by the row's number, not its place.
    results.Data.exchange(0, 1);
    const auto minRange = [](uint32_t n) {
        RowFilters f;
        f.minRange = n;
        return f;
    };
    EXPECT_EQ(typesOf(filteredResults(results, minRange(1))), u"Harriet Emma the The");
    const Results kept = filteredResults(results, minRange(2));
    EXPECT_EQ(typesOf(kept), u"Emma the The");
    // The kept rows carry their own measures: filtering them again keeps them all.
    ASSERT_TRUE(kept.texts);
    EXPECT_EQ(kept.texts->rows[0].exploredTexts, 3);
    EXPECT_EQ(typesOf(filteredResults(kept, minRange(2))), u"Emma the The");
    EXPECT_EQ(typesOf(filteredResults(results, minRange(4))), u"");
    // Without text measures every row is left out while the filter is set, and none without it.
    results.texts.reset();
    EXPECT_EQ(typesOf(filteredResults(results, minRange(1))), u"");
    EXPECT_EQ(filteredResults(results, RowFilters()).Data.count(), 6u);
}

TEST(Filters, TheKeptRowsOutliveTheirList)
{
    Results kept;
    {
        const Results results = example();
        RowFilters f;
        f.minFreq = 60;
        kept = filteredResults(results, f);
    }
    EXPECT_EQ(typesOf(kept), u"Emma the");
    EXPECT_EQ(kept.Data.record(1).F, 600u);
    EXPECT_EQ(kept.Data.rowId(1), 1u); // numbered as a list of its own
}

TEST(Filters, ABadPatternIsAnError)
{
    RowFilters f;
    f.pattern = u"(Emma";
    EXPECT_THROW(filteredResults(example(), f), Error);
}

TEST(Filters, FindRowGoesRoundFromTheRowGiven)
{
    const Results results = example();
    WordMatcher the(u"^the$", false);
    EXPECT_EQ(findRow(results, the, 0), 2u);
    EXPECT_EQ(findRow(results, the, 3), 3u);
    EXPECT_EQ(findRow(results, the, 4), 2u); // from the top again
    WordMatcher exact(u"^the$", true);
    EXPECT_EQ(findRow(results, exact, 3), 2u);
    WordMatcher none(u"zz", true);
    EXPECT_EQ(findRow(results, none, 0), std::nullopt);
    EXPECT_EQ(findRow(Results(), the, 0), std::nullopt);
    try {
        WordMatcher bad(u"(Emma", true);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(
            std::string(e.what()), "'(Emma' is not a valid regular expression (U_REGEX_MISMATCHED_PAREN)");
    }
}

TEST(Filters, StopListLines)
{
    EXPECT_EQ(parseStopList("\xEF\xBB\xBFthe\r\nof\n\n  and\r\nthe", true),
        (std::unordered_set<std::u16string> { u"the", u"of", u"  and" }));
    EXPECT_EQ(parseStopList("\xC3\x89mile\n", false), (std::unordered_set<std::u16string> { u"\u00E9mile" }));
    EXPECT_TRUE(parseStopList("", true).empty());
    test::TempDir dir;
    RowFilters f;
    readStopList(dir.write("stop.txt", "the\nof\n"), f);
    EXPECT_EQ(f.stopList.size(), 2u);
    EXPECT_THROW(readStopList(dir.path() / "missing.txt", f), Error);
}

TEST(Filters, SettingsAndStatusTexts)
{
    RowFilters f;
    EXPECT_TRUE(filterSettings(f).empty());
    f.minFreq = 3;
    f.minRange = 2;
    f.maxP = 0.05;
    f.top = 1500;
    f.stopList = { u"a", u"b" };
    f.stopListFile = u"/x/stop.txt";
    const std::vector<std::pair<std::u16string, std::u16string>> expected {
        { u"Minimum frequency in the explored text", u"3" }, { u"Minimum explored texts with it", u"2" },
        { u"Maximum p (log-likelihood)", u"0.05" }, { u"Stop list", u"/x/stop.txt, 2 word types" },
        { u"First rows only", u"1,500" }
    };
    EXPECT_EQ(filterSettings(f), expected);
    EXPECT_EQ(showingText(316, 4964), u"showing 316 of 4,964 word types");
    EXPECT_EQ(showingText(1, 1), u"showing 1 of 1 word type");
    EXPECT_EQ(showingText(0, 1234567), u"showing 0 of 1,234,567 word types");
}

} // namespace
} // namespace orvalis
