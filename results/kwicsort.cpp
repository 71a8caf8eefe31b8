/*
 * Orders keyword-in-context lines by a word near the keyword. For each hit, kwicOrder has sortWord
 * turn the key into a side and a distance, and contextWord cuts that word out of the context. The
 * words become ranks, and the sort moves only indexes, so the hits stay in place.
 */
#include "results/kwicsort.h"

#include <algorithm>
#include <numeric>
#include <optional>

#include "analysis/counting/counting.h"
#include "analysis/text/tokenunits.h"
#include "results/collationranks.h"

namespace orvalis {

std::u16string_view contextWord(std::u16string_view context, bool left, int n, int format)
{
    const bool running = format == StandardText || format == ArabicText;
    const TokenUnits& units = tokenUnits(true);
    const auto inWord = [&](char16_t c) { return running ? units[c] != 0 : c != u' '; };
    if (left) {
        size_t end = context.size();
        for (int i = 1;; ++i) {
            // Walks back from the keyword. With "the old " and n = 2, the first pass spans "old"
            // (4 to 7), the second starts from end = 4 and returns "the".
            while (end > 0 && !inWord(context[end - 1]))
                --end;
            size_t begin = end;
            while (begin > 0 && inWord(context[begin - 1]))
                --begin;
            // An empty run means the context is used up before the nth word; this also ends the
            // loop when n is below 1.
            if (begin == end)
                return {};
            if (i == n)
                return context.substr(begin, end - begin);
            end = begin;
        }
    }
    size_t begin = 0;
    for (int i = 1;; ++i) {
        while (begin < context.size() && !inWord(context[begin]))
            ++begin;
        size_t end = begin;
        while (end < context.size() && inWord(context[end]))
            ++end;
        if (begin == end)
            return {};
        if (i == n)
            return context.substr(begin, end - begin);
        begin = end;
    }
}

std::u16string_view sortWord(const KwicHit& hit, KwicSort key, int format)
{
    const int k = static_cast<int>(key);
    const bool left = k <= static_cast<int>(KwicSort::Left3);
    // Relies on the enum's order: Right1 is 4, giving n = 1, while Left2 gives 2 directly.
    const int n = left ? k : k - static_cast<int>(KwicSort::Left3);
    return contextWord(left ? hit.left() : hit.right(), left, n, format);
}

std::vector<uint32_t> kwicOrder(const KwicHits& hits, KwicSort key, int format, const TextCollator& collator)
{
    std::vector<uint32_t> order(hits.size());
    std::iota(order.begin(), order.end(), 0u);
    if (key == KwicSort::TextOrder)
        return order;
    // The words' ranks under the collation, made once (on all cores); then a stable sort by the ranks.
    const Ranks ranks = collationRanks(
        hits.size(),
        [&](size_t i) -> std::optional<std::u16string_view> {
            const std::u16string_view word = sortWord(hits[i], key, format);
            if (word.empty())
                return std::nullopt;
            return word;
        },
        collator);
    // Indexes start ascending, so stability keeps hits of equal rank in text order; std::sort
    // would not guarantee that.
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return ranks[a] < ranks[b]; });
    return order;
}

} // namespace orvalis
