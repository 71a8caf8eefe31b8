#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <unicode/ucol.h>

#include "results/collationranks.h"

namespace orvalis {
namespace {

// ICU's own comparison of two texts, through a collator opened apart from the one under test.
class StrcollOrder
{
public:
    explicit StrcollOrder(const char* locale)
    {
        UErrorCode status = U_ZERO_ERROR;
        collator_.reset(ucol_open(locale, &status));
        EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
        ucol_setStrength(collator_.get(), UCOL_SECONDARY);
    }

    int operator()(const std::u16string& a, const std::u16string& b) const
    {
        const UCollationResult result = ucol_strcoll(collator_.get(), a.data(),
            static_cast<int32_t>(a.size()), b.data(), static_cast<int32_t>(b.size()));
        return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
    }

private:
    struct Close
    {
        void operator()(UCollator* collator) const { ucol_close(collator); }
    };
    std::unique_ptr<UCollator, Close> collator_;
};

int sign(int64_t value)
{
    return (value > 0) - (value < 0);
}

Ranks ranksOf(const std::vector<std::u16string>& texts, const TextCollator& collator, unsigned threads,
    size_t perThread)
{
    return collationRanks(
        texts.size(), [&](size_t i) { return std::optional<std::u16string_view>(texts[i]); }, collator,
        threads, perThread);
}

// Every pair of texts in the order of the ranks is in ICU's order, and each rank counts the texts before.
void expectStrcollOrder(const std::vector<std::u16string>& texts, const Ranks& ranks,
    const StrcollOrder& strcoll, const std::string& what)
{
    ASSERT_EQ(ranks.size(), texts.size());
    for (size_t a = 0; a < texts.size(); ++a) {
        size_t before = 0;
        for (size_t b = 0; b < texts.size(); ++b) {
            const int expected = strcoll(texts[a], texts[b]);
            before += expected > 0;
            ASSERT_EQ(sign(int64_t { ranks[a] } - ranks[b]), expected)
                << what << ": text " << a << " vs " << b;
        }
        ASSERT_EQ(ranks[a], before) << what << ": text " << a;
    }
}

// Word types whose order a fast path could get wrong: case, accents, Czech "ch", digits, the empty
// text, characters outside the Basic Multilingual Plane, ignorable characters, combining marks,
// contractions and expansions, and keys equal under the collation although the texts differ.
const std::vector<std::u16string> kTricky = {
    u"",
    u"a",
    u"A",
    u"á",
    u"Á",
    u"a\u0301", // a and a combining acute: the same as á
    u"ab",
    u"aB",
    u"Ab",
    u"b",
    u"c",
    u"C",
    u"č",
    u"Č",
    u"ch",
    u"CH",
    u"Ch",
    u"cH",
    u"chata",
    u"Chata",
    u"h",
    u"hrad",
    u"i",
    u"ihned",
    u"z",
    u"ž",
    u"0",
    u"1",
    u"9",
    u"10",
    u"2a",
    u"straße",
    u"strasse",
    u"STRASSE",
    u"æ",
    u"ae",
    u"\U0001F600",
    u"\U0001F601",
    u"\U00020000",
    u"a\U0001F600",
    u"\u200B", // zero width space: ignorable
    u"a\u200Bb",
    std::u16string(1, u'\0'),
    u"日本",
    u"日本語",
    u"ß",
    u"ss",
    u"Ω",
    u"ω",
    u"résumé",
    u"resume",
    u"RÉSUMÉ",
    u"a-b",
    u"a b",
    u"ab-",
    u"\uFFFD",
    u"\xD800", // a lone surrogate
    std::u16string(40, u'x'),
    std::u16string(41, u'X'),
};

TEST(CollationRanks, FollowIcuOnTrickyWordTypes)
{
    for (const char* locale : { "cs_CZ", "en_US", "de_DE", "" }) {
        const TextCollator collator(locale);
        const StrcollOrder strcoll(locale);
        // One thread, and several with a few texts each, so that the merges and the ranks' parts meet
        // inside groups of equal keys.
        for (const auto& [threads, perThread] : { std::pair { 1u, size_t { 50000 } }, { 2u, size_t { 1 } },
                 { 3u, size_t { 5 } }, { 8u, size_t { 2 } } })
            expectStrcollOrder(kTricky, ranksOf(kTricky, collator, threads, perThread), strcoll,
                std::string(locale) + " threads " + std::to_string(threads));
    }
}

// Many texts from a small alphabet, so that most keys are shared by several texts.
TEST(CollationRanks, ManyEqualKeysOnAnyNumberOfThreads)
{
    std::mt19937 random(2024);
    static const char16_t letters[] = u"aAáÁcCčhH";
    std::vector<std::u16string> texts;
    for (size_t i = 0; i < 1500; ++i) {
        std::u16string text;
        for (size_t k = random() % 4; k > 0; --k)
            text += letters[random() % (std::size(letters) - 1)];
        texts.push_back(text);
    }
    const TextCollator collator("cs_CZ");
    const StrcollOrder strcoll("cs_CZ");
    const Ranks one = ranksOf(texts, collator, 1, 50000);
    expectStrcollOrder(texts, one, strcoll, "one thread");
    for (unsigned threads : { 2u, 3u, 7u })
        EXPECT_EQ(ranksOf(texts, collator, threads, 100), one) << threads;
}

TEST(CollationRanks, MissingTextsGoFirst)
{
    const std::vector<std::optional<std::u16string>> texts
        = { u"b", std::nullopt, u"", u"\u200B", u"a", std::nullopt, u"A" };
    const TextCollator collator("en_US");
    for (unsigned threads : { 1u, 3u }) {
        const auto ranks = collationRanks(
            texts.size(),
            [&](size_t i) { return texts[i] ? std::optional<std::u16string_view>(*texts[i]) : std::nullopt; },
            collator, threads, 1);
        // Missing first, then the empty text with the ignorable one, then a with A, then b.
        EXPECT_EQ(ranks, (Ranks { 6, 0, 2, 2, 4, 0, 4 })) << threads;
    }
    EXPECT_TRUE(collationRanks(
        0, [](size_t) { return std::optional<std::u16string_view>(); }, collator)
                    .empty());
}

} // namespace
} // namespace orvalis
