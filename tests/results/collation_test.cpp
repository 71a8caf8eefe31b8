/*
 * Checks that text comparison and binary sort keys describe the same order, one that ignores case,
 * respects accents and follows the locale. Single pairs pin down the rules first; then every pair
 * from a list of awkward words is compared both ways, with keys also appended to a shared buffer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "results/collation.h"

namespace orvalis {
namespace {

TEST(TextCollator, IgnoresCaseButNotAccents)
{
    for (const char* locale : { "", "en_US", "cs_CZ", "de_DE" }) {
        const TextCollator collator(locale);
        EXPECT_EQ(collator.compare(u"Word", u"word"), 0) << locale;
        EXPECT_EQ(collator.compare(u"ŽLUŤOUČKÝ", u"žluťoučký"), 0) << locale;
        EXPECT_EQ(collator.compare(u"", u""), 0) << locale;
        EXPECT_NE(collator.compare(u"resume", u"résumé"), 0) << locale;
        EXPECT_EQ(collator.compare(u"a", u"b"), -1) << locale;
        EXPECT_EQ(collator.compare(u"B", u"a"), 1) << locale;
        EXPECT_EQ(collator.compare(u"", u"a"), -1) << locale;
        EXPECT_EQ(collator.sortKey(u"Word"), collator.sortKey(u"WORD")) << locale;
    }
}

TEST(TextCollator, FollowsTheLocale)
{
    // Czech sorts "ch" as one letter after "h".
    const TextCollator czech("cs_CZ");
    EXPECT_EQ(czech.compare(u"chata", u"hrad"), 1);
    EXPECT_EQ(czech.compare(u"chata", u"ihned"), -1);
    // English sorts "ch" as c followed by h, so the same pair comes out the other way round.
    const TextCollator english("en_US");
    EXPECT_EQ(english.compare(u"chata", u"hrad"), -1);
}

TEST(TextCollator, SortKeysOrderAsCompare)
{
    const std::vector<std::u16string> words = { u"", u"a", u"A", u"ab", u"Ab", u"b", u"á", u"Á", u"ch", u"h",
        u"i", u"zebra", u"Zebra", u"zebras", u"z\u0301", u"straße", u"strasse", u"日本", u"a-b", u"a b",
        u"10", u"9", u"\U0001F600", std::u16string(40, u'x'), std::u16string(41, u'X') };
    for (const char* locale : { "en_US", "cs_CZ" }) {
        const TextCollator collator(locale);
        // Starting with a non-empty buffer shows that a key is added behind what is there, and
        // that the returned length counts only the new bytes.
        std::string arena = "prefix";
        for (const auto& a : words) {
            const size_t offset = arena.size();
            const size_t length = collator.appendSortKey(a, arena);
            EXPECT_EQ(arena.substr(offset, length), collator.sortKey(a));
            EXPECT_EQ(arena.size(), offset + length);
            for (const auto& b : words) {
                const int byKey = collator.sortKey(a).compare(collator.sortKey(b));
                // A string comparison may return any positive or negative number, so it is reduced
                // to -1, 0 or 1 before it is compared with the collator's result.
                EXPECT_EQ((byKey > 0) - (byKey < 0), collator.compare(a, b)) << locale;
            }
        }
    }
}

} // namespace
} // namespace orvalis
