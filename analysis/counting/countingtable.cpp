/*
 * Counts word types in an open-addressing hash table with linear probing, next to two tables for
 * short ASCII types. Both public ways of adding pack the start of a type into two 64-bit words and
 * meet in the private `add`, which picks the table, finds or fills a slot and grows the slots when
 * needed. Text too long for a slot goes to `long_`, and count bits above the low 32 go to `high_`.
 * Finished tables are merged into one another or sorted by position into a frequency list.
 */
#include "analysis/counting/countingtable.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "analysis/memory/largememory.h"

namespace orvalis {

using namespace hashbits;

// The number of slots must stay a power of two, since `mask_` is that number less one and picks
// the slot from the hash. It starts at 16 and `grow` doubles it.
CountingTable::CountingTable()
    : slots_(16, Slot { 0, kEmpty, 0, 0, {} })
    , mask_(15)
{
}

// `k` is 0 for code units 0 to 3 and 1 for units 4 to 7. Copying with `memcpy` avoids reading the
// `char16_t` array through a pointer of another type.
uint64_t CountingTable::word(const Slot& slot, int k)
{
    uint64_t value;
    std::memcpy(&value, slot.head + 4 * k, 8);
    return value;
}

void CountingTable::setWord(Slot& slot, int k, uint64_t value)
{
    std::memcpy(slot.head + 4 * k, &value, 8);
}

void CountingTable::add(std::u16string_view type, uint64_t hash, Count count, uint64_t position)
{
    const auto* p = reinterpret_cast<const unsigned char*>(type.data());
    const size_t bytes = type.size() * sizeof(char16_t);
    uint64_t head0 = 0;
    uint64_t head1 = 0;
    // The words must come out as `addPadded` builds them, or one type would get two slots. For 5
    // code units (10 bytes) `head0` takes 8 bytes and `head1` the other 2, padded with zeros. A
    // long type gives only its first 4 units.
    if (type.size() > kInline) {
        head0 = load64(p);
    } else if (bytes >= 8) {
        head0 = load64(p);
        head1 = loadPartial(p + 8, bytes - 8);
    } else {
        head0 = loadPartial(p, bytes);
    }
    add(type, hash, count, position, head0, head1);
}

void CountingTable::addPadded(std::u16string_view type, uint64_t hash, Count count, uint64_t position)
{
    const auto* p = reinterpret_cast<const unsigned char*>(type.data());
    const size_t bytes = type.size() * sizeof(char16_t);
    // Both loads may read past the type, and the masks clear what does not belong to it. With 3
    // code units (6 bytes) the first word keeps 6 bytes and the second none.
    const uint64_t head0 = load64(p) & kLowBytes[bytes < 8 ? bytes : 8];
    const uint64_t head1 = type.size() > kInline ? 0 : load64(p + 8) & kLowBytes[bytes > 8 ? bytes - 8 : 0];
    add(type, hash, count, position, head0, head1);
}

void CountingTable::add(
    std::u16string_view type, uint64_t hash, Count count, uint64_t position, uint64_t head0, uint64_t head1)
{
    // A type of ASCII characters short enough to be a key is only ever counted under its key.
    if (AsciiCounts<1>::Key key; AsciiCounts<1>::keyOf(type, key)) {
        short_.add(key, AsciiCounts<1>::hash(key), count, position);
        return;
    }
    // Up to 8 code units the first test has already decided, so only longer types are tried here.
    // A type must live in one table only, because `forEach` would otherwise report it twice with
    // its count split.
    if (AsciiCounts<2>::Key key; type.size() > kInline && AsciiCounts<2>::keyOf(type, key)) {
        medium_.add(key, AsciiCounts<2>::hash(key), count, position);
        return;
    }

    const bool isLong = type.size() > kInline;
    const uint16_t length = isLong ? kLong : static_cast<uint16_t>(type.size());
    const auto tag = static_cast<uint16_t>(hash >> 48);
    size_t i = static_cast<size_t>(hash) & mask_;
    // The search ends because `grow` keeps some slots empty. Slots are not removed one by one, so
    // the first empty one proves that the type is new.
    for (;; i = (i + 1) & mask_) {
        Slot& slot = slots_[i];
        if (slot.length == kEmpty)
            break;
        if (slot.length != length || slot.tag != tag || word(slot, 0) != head0)
            continue;
        // For a long type the second word of the slot is an offset, not text, so the whole text is
        // compared instead.
        if (isLong ? typeOf(slot) != type : word(slot, 1) != head1)
            continue;
        // The slot keeps the sum modulo 2^32. Adding 1 to 4294967295 leaves 0 in the slot and
        // carries one unit, which `countOf` puts back together as 4294967296.
        const bool carried = __builtin_add_overflow(slot.count, static_cast<uint32_t>(count), &slot.count);
        if (carried || (count >> 32) != 0) [[unlikely]]
            carry(type, (count >> 32) + carried);
        // Tokens need not arrive in text order, for instance when tables are merged, so the
        // smallest position is kept.
        if (position < slot.position)
            slot.position = position;
        return;
    }

    Slot& slot = slots_[i];
    slot.count = static_cast<uint32_t>(count);
    if (count > UINT32_MAX) [[unlikely]]
        carry(type, count >> 32);
    slot.length = length;
    slot.tag = tag;
    slot.position = position;
    setWord(slot, 0, head0);
    setWord(slot, 1, head1);
    if (isLong) {
        if (type.size() > UINT32_MAX)
            throw std::length_error("word type too long");
        const size_t at = long_.size();
        const auto size = static_cast<uint32_t>(type.size());
        // With 24 units in `long_`, a type of 10 units puts its length at 24 and 25 and its text
        // at 26 to 35; the slot stores 24. Resizing may move the buffer, which is why slots hold
        // offsets and not pointers.
        long_.resize(at + 2 + type.size());
        std::memcpy(long_.data() + at, &size, 4);
        std::memcpy(long_.data() + at + 2, type.data(), type.size() * sizeof(char16_t));
        setWord(slot, 1, at);
    }
    // Keep at most two thirds of the slots in use, so that probes stay short.
    if (++size_ * 3 > slots_.size() * 2)
        grow();
}

void CountingTable::prefetchLong(uint64_t hash, uint64_t head0) const
{
    const auto tag = static_cast<uint16_t>(hash >> 48);
    for (size_t i = static_cast<size_t>(hash) & mask_;; i = (i + 1) & mask_) {
        const Slot& slot = slots_[i];
        if (slot.length == kEmpty)
            return;
        // Another long type with the same tag and first 4 code units may match here. That only
        // fetches the wrong text; the lookup itself still compares in full.
        if (slot.length == kLong && slot.tag == tag && word(slot, 0) == head0) {
            __builtin_prefetch(long_.data() + word(slot, 1));
            return;
        }
    }
}

// The view points into the slot or into `long_`, so it holds only until the table is next added to
// or cleared.
std::u16string_view CountingTable::typeOf(const Slot& slot) const
{
    if (slot.length != kLong)
        return { slot.head, slot.length };
    const uint64_t at = word(slot, 1);
    uint32_t size;
    std::memcpy(&size, long_.data() + at, 4);
    return { long_.data() + at + 2, size };
}

Count CountingTable::highOf(std::u16string_view type) const
{
    const auto it = high_.find(std::u16string(type));
    return it == high_.end() ? 0 : it->second;
}

void CountingTable::carry(std::u16string_view type, Count units)
{
    Count& high = high_[std::u16string(type)];
    high += units; // both at most 2^32
    // `countOf` shifts this part up by 32 bits, so it must itself fit into 32 bits.
    if (high > UINT32_MAX)
        throwCountOverflow();
}

void CountingTable::grow()
{
    std::vector<Slot> slots(slots_.size() * 2, Slot { 0, kEmpty, 0, 0, {} });
    const size_t mask = slots.size() - 1;
    const WordTypeHash hasher;
    for (const Slot& slot : slots_) {
        if (slot.length == kEmpty)
            continue;
        // The slot holds only 16 bits of the hash, so it is computed anew from the text. The types
        // are known to differ, so the first empty slot will do, and offsets into `long_` stay
        // valid as the slots are copied.
        size_t i = static_cast<size_t>(hasher(typeOf(slot))) & mask;
        while (slots[i].length != kEmpty)
            i = (i + 1) & mask;
        slots[i] = slot;
    }
    slots_ = std::move(slots);
    mask_ = mask;
}

void CountingTable::clear()
{
    // The slots keep the number they have grown to, so `mask_` still fits and a reused table need
    // not grow again.
    std::fill(slots_.begin(), slots_.end(), Slot { 0, kEmpty, 0, 0, {} });
    long_.clear();
    high_.clear();
    size_ = 0;
    short_.clear();
    medium_.clear();
}

void addInTextOrder(FrequencyList& list, std::span<const CountingTable* const> tables)
{
    struct Type
    {
        uint64_t position;
        std::u16string_view text;
        Count count;
    };
    std::vector<Type, LargeAllocator<Type>> types;
    size_t total = 0;
    for (const CountingTable* table : tables)
        total += table->size();
    types.reserve(total);
    for (const CountingTable* table : tables)
        table->forEach([&](std::u16string_view text, Count count, uint64_t position) {
            types.push_back({ position, text, count });
        });
    // If one table has a type at position 40 with count 3 and another has it at 12 with count 5,
    // the entry at 12 comes first and sets its place; the later one raises the count to 8.
    std::sort(
        types.begin(), types.end(), [](const Type& a, const Type& b) { return a.position < b.position; });
    const WordTypeHash hasher;
    list.reserve(list.size() + types.size());
    for (const Type& type : types) {
        // A type already in the list before this call keeps its place there and is only counted
        // up.
        if (auto [entry, added] = list.emplaceHashed(type.text, hasher(type.text), TCardinal { type.count });
            !added)
            addTo(entry->second.H, type.count);
    }
}

void CountingTable::mergeInto(CountingTable& table) const
{
    const WordTypeHash hasher;
    for (const Slot& slot : slots_)
        if (slot.length != kEmpty) {
            const std::u16string_view type = typeOf(slot);
            // `table` must be another table than this one, since adding may replace the slots
            // being walked through. The full count is passed on, so its high part is carried over
            // as well.
            table.add(type, hasher(type), countOf(slot), slot.position);
        }
    // ASCII types already have their keys, so they go straight into the matching table without a
    // new choice by `add`.
    short_.forEach([&](const AsciiCounts<1>::Key& key, std::u16string_view, Count count, uint64_t position) {
        table.short_.add(key, AsciiCounts<1>::hash(key), count, position);
    });
    medium_.forEach([&](const AsciiCounts<2>::Key& key, std::u16string_view, Count count, uint64_t position) {
        table.medium_.add(key, AsciiCounts<2>::hash(key), count, position);
    });
}

} // namespace orvalis
