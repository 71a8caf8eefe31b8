#include "results/sorting.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "analysis/base/threads.h"
#include "analysis/memory/largememory.h"
#include "results/collationranks.h"
#include "results/quicksort.h"

namespace orvalis {

namespace {

// Ranges of up to this many rows are sorted whole by one thread; larger ones are shared out.
constexpr size_t kSortAlone = 50000;

// MR values closer than 1e-8 are equal.
inline int32_t compareMr(double first, double second)
{
    const double scaled = (first - second) * 1e8;
    // Truncated toward zero this is 0 exactly when it lies strictly between -1 and 1; NaN (from
    // infinities) counts as equal so that a row always equals itself.
    if (scaled >= 1.0)
        return 1;
    if (scaled <= -1.0)
        return -1;
    return 0;
}

// The numeric order of two counts (-1, 0 or 1); descending the other way round.
inline int32_t compareCount(Count first, Count second, bool descending)
{
    const int32_t order = (first > second) - (first < second);
    return descending ? -order : order;
}

int32_t compareField(
    const ResultsList& list, size_t first, size_t second, bool descending, Count TDatova::*field)
{
    return compareCount(list.record(first).*field, list.record(second).*field, descending);
}

// The quicksort over the rows' keys, each beside the slot of its row: the keys and slots move instead
// of the rows, and the slots in their new places are the list's new order. The same comparisons and
// exchanges as sorting the rows themselves, so the same order. `keyOf(i)` is the key of the row now at
// i, which is fetched a little ahead, as the rows in the list's order may be kept anywhere.
template <class KeyOf, class Compare> void sortByKeys(ResultsList& list, KeyOf keyOf, Compare compare)
{
    // Each key beside its row's slot, so that an exchange moves one item.
    struct Item
    {
        decltype(keyOf(size_t {})) key;
        uint32_t slot;
    };
    const size_t n = list.count();
    constexpr size_t kAhead = 16; // rows whose reads are under way at once
    std::vector<Item, LargeAllocator<Item>> items(n);
    for (size_t i = 0; i < n; ++i) {
        list.prefetch(std::min(i + kAhead, n - 1));
        items[i] = Item { keyOf(i), list.slot(i) };
    }
    quickSort(std::span<Item>(items), compare, usableThreads(), kSortAlone);
    ResultsList::Order order = list.takeOrder(); // its room serves again
    for (size_t i = 0; i < n; ++i)
        order[i] = items[i].slot;
    list.setOrder(std::move(order));
}

void sortByMr(ResultsList& list, bool descending)
{
    const auto mr = [&list](size_t i) { return list.record(i).LPR; };
    if (descending)
        sortByKeys(list, mr, [](double a, double b) { return -compareMr(a, b); });
    else
        sortByKeys(list, mr, compareMr);
}

void sortByCount(ResultsList& list, bool descending, Count TDatova::*field)
{
    const auto count = [&list, field](size_t i) { return list.record(i).*field; };
    if (descending)
        sortByKeys(list, count, [](Count a, Count b) { return compareCount(a, b, true); });
    else
        sortByKeys(list, count, [](Count a, Count b) { return compareCount(a, b, false); });
}

} // namespace

struct TextSortKeys::Keys
{
    uint64_t stamp = 0;
    const TextCollator* collator = nullptr;
    // By the number each row was appended under: the place of its word type in the collator's order,
    // the same for word types it finds equal.
    Ranks rankByRow;
    // No two word types are equal under the collator: each rank is the place of one row.
    bool distinct = false;
};

TextSortKeys::TextSortKeys() = default;
TextSortKeys::~TextSortKeys() = default;
TextSortKeys::TextSortKeys(TextSortKeys&&) noexcept = default;
TextSortKeys& TextSortKeys::operator=(TextSortKeys&&) noexcept = default;

const TextSortKeys::Keys& TextSortKeys::of(const ResultsList& list, const TextCollator& collator)
{
    if (keys_ && keys_->stamp == list.textStamp() && keys_->collator == &collator
        && keys_->rankByRow.size() == list.count())
        return *keys_;
    keys_.reset(); // the old ranks' memory goes before the new is taken
    auto keys = std::make_unique<Keys>();
    keys->stamp = list.textStamp();
    keys->collator = &collator;
    const Ranks ranks = collationRanks(
        list.count(), [&list](size_t i) { return std::optional(list.text(i)); }, collator);
    keys->rankByRow.resize(list.count());
    // A rank is the place of the first of its equal word types, so the ranks add up to those of n places
    // exactly when no two are equal.
    uint64_t sum = 0;
    for (size_t i = 0; i < list.count(); ++i) {
        keys->rankByRow[list.rowId(i)] = ranks[i];
        sum += ranks[i];
    }
    const uint64_t n = list.count();
    keys->distinct = sum == n * (n - 1) / 2;
    keys_ = std::move(keys);
    return *keys_;
}

namespace {

// Word types compare by their ranks in the collator's order, found by the number each row was appended
// under: the same outcome as comparing them by the collator, for every pair.
void sortByText(ResultsList& list, const TextSortKeys::Keys& keys)
{
    const uint32_t* byRow = keys.rankByRow.data();
    if (keys.distinct) {
        // Keys that are all different have one order, whatever sorts them: each row goes to its rank.
        const std::span<const ResultsList::Row> bySlot = list.rowsBySlot();
        ResultsList::Order order(bySlot.size());
        for (size_t slot = 0; slot < bySlot.size(); ++slot)
            order[byRow[bySlot[slot].id]] = static_cast<uint32_t>(slot);
        list.setOrder(std::move(order));
        return;
    }
    sortByKeys(
        list, [&list, byRow](size_t i) { return byRow[list.rowId(i)]; },
        [](uint32_t a, uint32_t b) -> int32_t { return (a > b) - (a < b); });
}

} // namespace

int32_t PorovnejLPR(const ResultsList& list, size_t first, size_t second, bool descending)
{
    const int32_t result = compareMr(list.record(first).LPR, list.record(second).LPR);
    return descending ? -result : result;
}

int32_t PorovnejF(const ResultsList& list, size_t first, size_t second, bool descending)
{
    return compareField(list, first, second, descending, &TDatova::F);
}

int32_t PorovnejFSub(const ResultsList& list, size_t first, size_t second, bool descending)
{
    return compareField(list, first, second, descending, &TDatova::FSub);
}

int32_t PorovnejLCL(const ResultsList& list, size_t first, size_t second, bool descending)
{
    return compareField(list, first, second, descending, &TDatova::LCL);
}

int32_t PorovnejUCL(const ResultsList& list, size_t first, size_t second, bool descending)
{
    return compareField(list, first, second, descending, &TDatova::UCL);
}

void sortResults(
    ResultsList& list, int PodleCeho, bool descending, const TextCollator& collator, TextSortKeys* keys)
{
    if (list.count() < 2)
        return;
    switch (PodleCeho) {
    case 0: {
        // always ascending
        if (keys) {
            sortByText(list, keys->of(list, collator));
        } else {
            TextSortKeys once;
            sortByText(list, once.of(list, collator));
        }
        break;
    }
    case -1:
    case 1:
        sortByMr(list, descending);
        break;
    case 2:
        sortByCount(list, descending, &TDatova::F);
        break;
    case 3:
        sortByCount(list, descending, &TDatova::FSub);
        break;
    case 4:
        sortByCount(list, descending, &TDatova::LCL);
        break;
    case 5:
        sortByCount(list, descending, &TDatova::UCL);
        break;
    default:
        break;
    }
}

} // namespace orvalis
