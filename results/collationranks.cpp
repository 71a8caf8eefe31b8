#include "results/collationranks.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <utility>

#include "analysis/base/workerpool.h"
#include "analysis/memory/largememory.h"

namespace orvalis {

namespace {

// One text's collation key: its first eight bytes as a big-endian number (zeros past its end), so that
// most comparisons need no more, and where all of its bytes lie.
struct Entry
{
    uint64_t prefix;
    uintptr_t at; // while the keys are made, the offset in their buffer; then the key's address
    uint32_t length;
    uint32_t index; // of the text
};

const char* bytesOf(const Entry& entry)
{
    return reinterpret_cast<const char*>(entry.at);
}

// The byte order of the keys; a key that is the beginning of another goes first.
bool before(const Entry& a, const Entry& b)
{
    if (a.prefix != b.prefix)
        return a.prefix < b.prefix;
    const int byBytes = std::memcmp(bytesOf(a), bytesOf(b), std::min(a.length, b.length));
    return byBytes != 0 ? byBytes < 0 : a.length < b.length;
}

bool same(const Entry& a, const Entry& b)
{
    return a.prefix == b.prefix && a.length == b.length && std::memcmp(bytesOf(a), bytesOf(b), a.length) == 0;
}

uint64_t prefixOf(const char* key, size_t length)
{
    unsigned char bytes[8] = {};
    std::memcpy(bytes, key, std::min<size_t>(length, 8));
    uint64_t prefix = 0;
    for (const unsigned char byte : bytes)
        prefix = (prefix << 8) | byte;
    return prefix;
}

using Entries = std::vector<Entry, LargeAllocator<Entry>>;

using Bytes = std::unique_ptr<char[], LargeDeleter>;

Bytes largeBytes(size_t size)
{
    return Bytes(static_cast<char*>(allocateLarge(size)));
}

// The keys of texts first to last - 1, end to end in one buffer, and their entries in key order.
struct Run
{
    Bytes bytes;
    Entries entries;
};

// Sorts the entries by their prefixes, 16 bits at a time from the lowest (a pass whose digit all share
// is left out), then each group of equal prefixes by the rest of its keys.
void sortEntries(Entries& entries)
{
    if (entries.size() < 2)
        return;
    constexpr int kDigits = 4;
    constexpr size_t kBuckets = size_t { 1 } << 16;
    std::vector<uint32_t> counts(kDigits * kBuckets, 0);
    for (const Entry& entry : entries)
        for (int d = 0; d < kDigits; ++d)
            ++counts[d * kBuckets + ((entry.prefix >> (16 * d)) & 0xFFFF)];
    Entries other(entries.size());
    for (int d = 0; d < kDigits; ++d) {
        uint32_t* count = counts.data() + d * kBuckets;
        if (count[(entries.front().prefix >> (16 * d)) & 0xFFFF] == entries.size())
            continue;
        uint32_t start = 0;
        for (size_t b = 0; b < kBuckets; ++b)
            start += std::exchange(count[b], start);
        for (const Entry& entry : entries)
            other[count[(entry.prefix >> (16 * d)) & 0xFFFF]++] = entry;
        entries.swap(other);
    }
    for (size_t first = 0; first < entries.size();) {
        size_t last = first + 1;
        while (last < entries.size() && entries[last].prefix == entries[first].prefix)
            ++last;
        if (last - first > 1)
            std::sort(entries.begin() + first, entries.begin() + last, before);
        first = last;
    }
}

void makeRun(Run& run, size_t first, size_t last, const TextAt& textAt, const TextCollator& collator)
{
    // About 14 bytes a key for word types of 8 letters; the buffer doubles when that is too little.
    size_t capacity = 24 * (last - first) + 64;
    size_t used = 0;
    Bytes bytes = largeBytes(capacity);
    const auto grow = [&](size_t atLeast) {
        capacity = std::max(2 * capacity, atLeast);
        Bytes larger = largeBytes(capacity);
        std::memcpy(larger.get(), bytes.get(), used);
        bytes = std::move(larger);
    };
    run.entries.resize(last - first);
    for (size_t i = first; i < last; ++i) {
        size_t length = 0;
        if (const auto text = textAt(i)) {
            if (capacity - used < 3 * text->size() + 16)
                grow(used + 3 * text->size() + 16);
            size_t needed = collator.writeSortKey(*text, bytes.get() + used, capacity - used);
            if (needed > capacity - used) {
                grow(used + needed);
                needed = collator.writeSortKey(*text, bytes.get() + used, capacity - used);
            }
            // The zero byte that ends the key adds nothing to the order; a key that fails is empty.
            length = needed > 0 ? needed - 1 : 0;
        }
        run.entries[i - first] = Entry { prefixOf(bytes.get() + used, length), used,
            static_cast<uint32_t>(length), static_cast<uint32_t>(i) };
        used += length;
    }
    for (Entry& entry : run.entries)
        entry.at = reinterpret_cast<uintptr_t>(bytes.get() + entry.at);
    run.bytes = std::move(bytes);
    sortEntries(run.entries);
}

// Which of the next entries of two runs comes first in their merge, from the front and from the back.
// Of equal keys the first run's go first, from either end, so that merges from the two ends meet
// without a gap or an overlap.
bool firstFromFront(const Entries& a, size_t i, const Entries& b, size_t j)
{
    return j == b.size() || (i < a.size() && !before(b[j], a[i]));
}
bool firstFromBack(const Entries& a, size_t i, const Entries& b, size_t j)
{
    return i == 0 || (j > 0 && !before(b[j - 1], a[i - 1]));
}

// Merges two runs in key order on two threads, one from each end up to the middle.
Entries merge(const Entries& a, const Entries& b)
{
    Entries out(a.size() + b.size());
    const size_t half = out.size() / 2;
    runInParallel(2, [&](size_t part) {
        size_t i = part == 0 ? 0 : a.size(), j = part == 0 ? 0 : b.size();
        if (part == 0)
            for (size_t k = 0; k < half; ++k)
                out[k] = firstFromFront(a, i, b, j) ? a[i++] : b[j++];
        else
            for (size_t k = out.size(); k > half; --k)
                out[k - 1] = firstFromBack(a, i, b, j) ? b[--j] : a[--i];
    });
    return out;
}

// Gives each text its rank from the merge of two runs, without writing the merge out: on two threads
// (`both`), one from each end up to the middle, else on one from the front. A rank is the place of the
// first of its equal keys: the front knows it where a group begins, the back where a group ends, and
// it reads on past the middle to end the group that spans it.
void rankMerge(const Entries& a, const Entries& b, Ranks& ranks, bool both)
{
    const size_t total = a.size() + b.size();
    const size_t half = both ? total / 2 : total;
    runInParallel(both ? 2 : 1, [&](size_t part) {
        const Entry* previous = nullptr;
        if (part == 0) {
            size_t i = 0, j = 0;
            uint32_t rank = 0;
            for (size_t k = 0; k < half; ++k) {
                const Entry& entry = firstFromFront(a, i, b, j) ? a[i++] : b[j++];
                if (!previous || !same(*previous, entry))
                    rank = static_cast<uint32_t>(k);
                ranks[entry.index] = rank;
                previous = &entry;
            }
            return;
        }
        size_t i = a.size(), j = b.size();
        std::vector<uint32_t> group; // the texts of the group being read, from its end
        for (size_t k = total; k > 0; --k) {
            const Entry& entry = firstFromBack(a, i, b, j) ? b[--j] : a[--i]; // at k - 1
            if (previous && !same(*previous, entry)) {
                for (const uint32_t text : group)
                    ranks[text] = static_cast<uint32_t>(k);
                group.clear();
                if (k - 1 < half)
                    return;
            }
            if (k - 1 >= half)
                group.push_back(entry.index);
            previous = &entry;
        }
        for (const uint32_t text : group)
            ranks[text] = 0;
    });
}

} // namespace

Ranks collationRanks(
    size_t count, const TextAt& textAt, const TextCollator& collator, unsigned threads, size_t perThread)
{
    Ranks ranks(count);
    if (count == 0)
        return ranks;
    const size_t parts = threadsFor(count, perThread, threads != 0 ? threads : usableThreads());

    // Each part makes and sorts the keys of its share of the texts with its own collator.
    std::vector<TextCollator> clones;
    clones.reserve(parts);
    for (size_t p = 1; p < parts; ++p)
        clones.push_back(collator.clone());
    std::vector<Run> runs(parts);
    runInParallel(parts, [&](size_t p) {
        makeRun(
            runs[p], count * p / parts, count * (p + 1) / parts, textAt, p == 0 ? collator : clones[p - 1]);
    });

    // The runs but the last merged into one, which the last then meets in the ranks.
    Entries order = std::move(runs[0].entries);
    for (size_t p = 1; p + 1 < parts; ++p)
        order = merge(order, runs[p].entries);
    rankMerge(order, parts > 1 ? runs.back().entries : Entries {}, ranks, parts > 1);
    return ranks;
}

} // namespace orvalis
