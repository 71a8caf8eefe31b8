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

// Number keys compare the records in place; the rows move themselves.
void sortByMr(ResultsList& list, bool Sestupne)
{
    const auto keyAt = [&list](size_t i) { return list.record(i).LPR; };
    const auto exchange = [&list](size_t a, size_t b) { list.exchange(a, b); };
    if (Sestupne)
        quickSort(
            list.count(), keyAt, [](double a, double b) { return -compareMr(a, b); }, exchange);
    else
        quickSort(list.count(), keyAt, compareMr, exchange);
}

void sortByCount(ResultsList& list, bool Sestupne, uint32_t TDatova::*field)
{
    const auto keyAt = [&list, field](size_t i) { return list.record(i).*field; };
    const auto exchange = [&list](size_t a, size_t b) { list.exchange(a, b); };
    if (Sestupne)
        quickSort(
            list.count(), keyAt, [](uint32_t a, uint32_t b) { return compareCount(a, b, true); }, exchange);
    else
        quickSort(
            list.count(), keyAt, [](uint32_t a, uint32_t b) { return compareCount(a, b, false); }, exchange);
}

// Word types compare by their collation keys, made once per row and exchanged along with the rows:
// byte order of the keys is the collator's order. The first eight bytes are kept beside each key so
// that most comparisons need no more.
void sortByText(ResultsList& list, const TextCollator& collator)
{
    struct Key
    {
        uint64_t prefix;
        size_t offset;
        size_t length;
    };
    // Keys take about two bytes a character at this strength; room for more spares the copying of
    // regrowth, and pages never written are never touched.
    size_t characters = 0;
    for (const auto& row : list.rows())
        characters += row.text.size();
    std::string bytes;
    bytes.reserve(3 * characters + 16 * list.count());
    std::vector<Key> keys(list.count());
    for (size_t i = 0; i < keys.size(); ++i) {
        const size_t offset = bytes.size();
        const size_t length = collator.appendSortKey(list.text(i), bytes);
        uint64_t prefix = 0;
        for (size_t k = 0; k < 8; ++k)
            prefix = (prefix << 8) | (k < length ? static_cast<uint8_t>(bytes[offset + k]) : 0u);
        keys[i] = { prefix, offset, length };
    }
    const char* base = bytes.data();
    quickSort(
        keys.size(), [&keys](size_t i) { return keys[i]; },
        [base](const Key& a, const Key& b) -> int32_t {
            if (a.prefix != b.prefix)
                return a.prefix < b.prefix ? -1 : 1;
            const int byBytes = std::memcmp(base + a.offset, base + b.offset, std::min(a.length, b.length));
            if (byBytes != 0)
                return byBytes < 0 ? -1 : 1;
            return a.length < b.length ? -1 : a.length > b.length ? 1 : 0;
        },
        [&list, &keys](size_t a, size_t b) {
            list.exchange(a, b);
            std::swap(keys[a], keys[b]);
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

void sortResults(ResultsList& list, int PodleCeho, bool Sestupne, const TextCollator& collator)
{
    if (list.count() < 2)
        return;
    switch (PodleCeho) {
    case 0:
        sortByText(list, collator); // always ascending
        break;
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
