#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "results/kwicsort.h"

namespace orvalis {
namespace {

// The order by the collator's comparison of the words, a missing word first, equal words in text order.
std::vector<uint32_t> referenceOrder(
    const KwicHits& hits, KwicSort key, int format, const TextCollator& collator)
{
    std::vector<uint32_t> order(hits.size());
    std::iota(order.begin(), order.end(), 0u);
    if (key == KwicSort::TextOrder)
        return order;
    const auto word = [&](uint32_t i) { return sortWord(hits[i], key, format); };
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const std::u16string_view wa = word(a), wb = word(b);
        if (wa.empty() || wb.empty())
            return wa.empty() && !wb.empty();
        return collator.compare(wa, wb) < 0;
    });
    return order;
}

TEST(KwicOrder, ByTheCollationOfTheWordsWithMissingWordsFirst)
{
    static const std::u16string words[] = { u"chata", u"Chata", u"hrad", u"Hrad", u"čáp", u"cesta", u"a",
        u"á", u"A", u"10", u"9", u"\U0001F600", u"ihned", u"žena" };
    const TextCollator collator("cs_CZ");
    std::mt19937 random(5);
    // Enough hits for the keys to be made on several threads where the machine has them.
    for (size_t count : { 40u, 120000u }) {
        KwicHits hits;
        const auto context = [&] {
            std::u16string text;
            for (size_t w = random() % 4; w > 0; --w)
                text += words[random() % std::size(words)] + (random() % 5 == 0 ? u", " : u" ");
            return text;
        };
        for (size_t i = 0; i < count; ++i) {
            hits.add(0, i + 1, context(), u"KEY");
            hits.setRight(i, context());
        }
        for (int format : { 0, 2 }) {
            for (int key = 0; key < kKwicSortCount; ++key) {
                if (count > 1000 && (format == 0 || key % 3 != 1))
                    continue; // the large list only by Left1 and Right1 of format 2
                const auto sortKey = static_cast<KwicSort>(key);
                ASSERT_EQ(kwicOrder(hits, sortKey, format, collator),
                    referenceOrder(hits, sortKey, format, collator))
                    << count << " hits, format " << format << ", key " << key;
            }
        }
    }
}

} // namespace
} // namespace orvalis
