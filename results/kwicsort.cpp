#include "kwicsort.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>

#include "analysis/counting.h"
#include "analysis/tokenunits.h"

namespace orvalis {

std::u16string_view contextWord(std::u16string_view context, bool left, int n, int format)
{
    const bool running = format == StandardText || format == ArabicText;
    const TokenUnits& units = tokenUnits(true);
    const auto inWord = [&](char16_t c) { return running ? units[c] != 0 : c != u' '; };
    if (left) {
        size_t end = context.size();
        for (int i = 1;; ++i) {
            while (end > 0 && !inWord(context[end - 1]))
                --end;
            size_t begin = end;
            while (begin > 0 && inWord(context[begin - 1]))
                --begin;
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

std::vector<uint32_t> kwicOrder(
    const KwicHits& hits, KwicSort key, int format, const TextCollator& collator)
{
    std::vector<uint32_t> order(hits.size());
    std::iota(order.begin(), order.end(), 0u);
    if (key == KwicSort::TextOrder)
        return order;
    const int k = static_cast<int>(key);
    const bool left = k <= static_cast<int>(KwicSort::Left3);
    const int n = left ? k : k - static_cast<int>(KwicSort::Left3);
    // One collation key per hit, all in one buffer; then a stable sort by the keys' bytes.
    std::string keys;
    std::vector<size_t> starts(hits.size() + 1, 0);
    for (size_t i = 0; i < hits.size(); ++i) {
        const KwicHit& hit = hits[i];
        const std::u16string_view word = contextWord(left ? hit.left() : hit.right(), left, n, format);
        if (!word.empty())
            collator.appendSortKey(word, keys);
        starts[i + 1] = keys.size();
    }
    const auto keyOf
        = [&](uint32_t i) { return std::string_view(keys).substr(starts[i], starts[i + 1] - starts[i]); };
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return keyOf(a) < keyOf(b); });
    return order;
}

} // namespace orvalis
