#include "sorting.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace orvalis {

namespace {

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

// The difference of two counts in unsigned 32-bit arithmetic, read as signed. Descending takes the
// difference the other way round, which is the two's-complement negation (INT32_MIN stays itself).
inline int32_t compareCount(uint32_t first, uint32_t second, bool Sestupne)
{
    return static_cast<int32_t>(Sestupne ? second - first : first - second);
}

int32_t compareField(
    const ResultsList& list, size_t first, size_t second, bool Sestupne, uint32_t TDatova::*field)
{
    return compareCount(list.record(first).*field, list.record(second).*field, Sestupne);
}

// The results' quicksort: Hoare partition around the middle row, the left part first, then the
// right part, exchanging rows in place. `keyAt(i)` is the sort key of the row now at i. The pivot's
// key is taken once per partition: the pivot row keeps its key while it moves, so this compares
// exactly what comparing with the row itself would. Pending right parts wait on a heap stack, in the
// order the recursion would reach them, so no input can exhaust the call stack.
template <class KeyAt, class Compare, class Exchange>
void quickSort(size_t n, KeyAt keyAt, Compare compare, Exchange exchange)
{
    if (n < 2)
        return;
    struct Range
    {
        size_t L, R;
    };
    std::vector<Range> pending;
    size_t L = 0;
    size_t R = n - 1;
    for (;;) {
        // I and J stay within L..R+1 and L-1..R; offset by one so that L-1 needs no sign.
        size_t I = L + 1;
        size_t J = R + 1;
        const auto pivot = keyAt(L + (R - L) / 2);
        do {
            while (compare(keyAt(I - 1), pivot) < 0)
                ++I;
            while (compare(keyAt(J - 1), pivot) > 0)
                --J;
            if (I <= J) {
                if (I != J)
                    exchange(I - 1, J - 1);
                ++I;
                --J;
            }
        } while (I <= J);
        if (I - 1 < R)
            pending.push_back({ I - 1, R });
        if (L + 1 < J) {
            R = J - 1;
            continue;
        }
        if (pending.empty())
            break;
        L = pending.back().L;
        R = pending.back().R;
        pending.pop_back();
    }
}

// The quicksort over the rows' keys, each beside the index of its row: the keys and indices move
// instead of the rows, which then take their places once. The same comparisons and exchanges as
// sorting the rows themselves, so the same order.
template <class Key, class Compare>
void sortByKeys(ResultsList& list, const std::vector<Key>& keys, Compare compare)
{
    // Each key beside its row's index, so that an exchange moves one item.
    struct Item
    {
        Key key;
        uint32_t from;
    };
    std::vector<Item> items(keys.size());
    for (size_t i = 0; i < items.size(); ++i)
        items[i] = Item { keys[i], static_cast<uint32_t>(i) };
    quickSort(
        items.size(), [&items](size_t i) { return items[i].key; }, compare,
        [&items](size_t a, size_t b) { std::swap(items[a], items[b]); });
    std::vector<uint32_t> from(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        from[i] = items[i].from;
    list.reorder(std::move(from));
}

template <class Key, class KeyOf> std::vector<Key> keysOf(const ResultsList& list, KeyOf keyOf)
{
    std::vector<Key> keys(list.count());
    for (size_t i = 0; i < keys.size(); ++i)
        keys[i] = keyOf(i);
    return keys;
}

void sortByMr(ResultsList& list, bool Sestupne)
{
    auto keys = keysOf<double>(list, [&list](size_t i) { return list.record(i).LPR; });
    if (Sestupne)
        sortByKeys(list, std::move(keys), [](double a, double b) { return -compareMr(a, b); });
    else
        sortByKeys(list, std::move(keys), compareMr);
}

void sortByCount(ResultsList& list, bool Sestupne, uint32_t TDatova::*field)
{
    auto keys = keysOf<uint32_t>(list, [&list, field](size_t i) { return list.record(i).*field; });
    if (Sestupne)
        sortByKeys(list, std::move(keys), [](uint32_t a, uint32_t b) { return compareCount(a, b, true); });
    else
        sortByKeys(list, std::move(keys), [](uint32_t a, uint32_t b) { return compareCount(a, b, false); });
}

} // namespace

struct TextSortKeys::Keys
{
    // A word type's collation key: where its bytes lie, and its first eight bytes beside, so that most
    // comparisons need no more. Byte order of the keys is the collator's order.
    struct Key
    {
        uint64_t prefix;
        size_t offset;
        size_t length;
    };

    uint64_t stamp = 0;
    const TextCollator* collator = nullptr;
    std::string bytes;
    std::vector<Key> byRow; // by the number the row was appended under
};

TextSortKeys::TextSortKeys() = default;
TextSortKeys::~TextSortKeys() = default;
TextSortKeys::TextSortKeys(TextSortKeys&&) noexcept = default;
TextSortKeys& TextSortKeys::operator=(TextSortKeys&&) noexcept = default;

const TextSortKeys::Keys& TextSortKeys::of(const ResultsList& list, const TextCollator& collator)
{
    if (keys_ && keys_->stamp == list.textStamp() && keys_->collator == &collator
        && keys_->byRow.size() == list.count())
        return *keys_;
    keys_.reset(); // the old keys' memory goes before the new is taken
    auto keys = std::make_unique<Keys>();
    keys->stamp = list.textStamp();
    keys->collator = &collator;
    // Keys take about two bytes a character at this strength; room for more spares the copying of
    // regrowth, and pages never written are never touched.
    const size_t characters = list.textUnits();
    std::string& bytes = keys->bytes;
    bytes.reserve(3 * characters + 16 * list.count());
    keys->byRow.resize(list.count());
    for (size_t i = 0; i < list.count(); ++i) {
        const size_t offset = bytes.size();
        const size_t length = collator.appendSortKey(list.text(i), bytes);
        uint64_t prefix = 0;
        for (size_t k = 0; k < 8; ++k)
            prefix = (prefix << 8) | (k < length ? static_cast<uint8_t>(bytes[offset + k]) : 0u);
        keys->byRow[list.rowId(i)] = { prefix, offset, length };
    }
    keys_ = std::move(keys);
    return *keys_;
}

namespace {

// Word types compare by their collation keys, found by the number each row was appended under.
void sortByText(ResultsList& list, const TextSortKeys::Keys& keys)
{
    using Key = TextSortKeys::Keys::Key;
    const char* base = keys.bytes.data();
    const Key* byRow = keys.byRow.data();
    sortByKeys(list, keysOf<Key>(list, [&list, byRow](size_t i) { return byRow[list.rowId(i)]; }),
        [base](const Key& a, const Key& b) -> int32_t {
            if (a.prefix != b.prefix)
                return a.prefix < b.prefix ? -1 : 1;
            const int byBytes = std::memcmp(base + a.offset, base + b.offset, std::min(a.length, b.length));
            if (byBytes != 0)
                return byBytes < 0 ? -1 : 1;
            return a.length < b.length ? -1 : a.length > b.length ? 1 : 0;
        });
}

} // namespace

int32_t PorovnejLPR(const ResultsList& list, size_t first, size_t second, bool Sestupne)
{
    const int32_t result = compareMr(list.record(first).LPR, list.record(second).LPR);
    return Sestupne ? -result : result;
}

int32_t PorovnejF(const ResultsList& list, size_t first, size_t second, bool Sestupne)
{
    return compareField(list, first, second, Sestupne, &TDatova::F);
}

int32_t PorovnejFSub(const ResultsList& list, size_t first, size_t second, bool Sestupne)
{
    return compareField(list, first, second, Sestupne, &TDatova::FSub);
}

int32_t PorovnejLCL(const ResultsList& list, size_t first, size_t second, bool Sestupne)
{
    return compareField(list, first, second, Sestupne, &TDatova::LCL);
}

int32_t PorovnejUCL(const ResultsList& list, size_t first, size_t second, bool Sestupne)
{
    return compareField(list, first, second, Sestupne, &TDatova::UCL);
}

void sortResults(
    ResultsList& list, int PodleCeho, bool Sestupne, const TextCollator& collator, TextSortKeys* keys)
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
        sortByMr(list, Sestupne);
        break;
    case 2:
        sortByCount(list, Sestupne, &TDatova::F);
        break;
    case 3:
        sortByCount(list, Sestupne, &TDatova::FSub);
        break;
    case 4:
        sortByCount(list, Sestupne, &TDatova::LCL);
        break;
    case 5:
        sortByCount(list, Sestupne, &TDatova::UCL);
        break;
    default:
        break;
    }
}

} // namespace orvalis
