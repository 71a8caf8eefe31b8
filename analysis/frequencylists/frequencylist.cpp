/*
 * Maps word types to counts with a dense entry array, a parallel array of hashes, and an
 * open-addressed slot table holding indexes into both. lookup probes the slots for a key; emplace
 * returns the entry it found or appends a new one, whose view points into the list's arena. Growth
 * rebuilds only the slots from the stored hashes, so entries keep their indexes. The two arrays
 * must stay in step, and the slot count must stay a power of two.
 */
#include "analysis/frequencylists/frequencylist.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "analysis/frequencylists/hashbits.h"

namespace orvalis {

using namespace hashbits;

uint64_t WordTypeHash::operator()(std::u16string_view s) const noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t len = s.size() * sizeof(char16_t);
    if (len > 16)
        return hashLong(p, len);
    // Up to 16 bytes: the first 8 and the rest, each zero-padded.
    if (len >= 8)
        return finish(load64(p), loadPartial(p + 8, len - 8), kP0 ^ len, len);
    return finish(loadPartial(p, len), 0, kP0 ^ len, len);
}

uint64_t WordTypeHash::padded(const char16_t* text, size_t length) noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const size_t len = length * sizeof(char16_t);
    if (len > 16)
        return hashLong(p, len);
    // Both loads run whatever the length, so 16 bytes are read even for an empty text, and the
    // masks drop what lies past its end. With 3 code units, len is 6: a keeps 6 bytes and b none.
    // The result must equal operator()'s, or the same key would be probed for in different places.
    const uint64_t a = load64(p) & kLowBytes[len < 8 ? len : 8];
    const uint64_t b = load64(p + 8) & kLowBytes[len > 8 ? len - 8 : 0];
    return finish(a, b, kP0 ^ len, len);
}

FrequencyList::FrequencyList(std::initializer_list<std::pair<std::u16string_view, TCardinal>> entries)
{
    reserve(entries.size());
    for (const auto& [key, value] : entries)
        try_emplace(key).first->second.H += value.H;
}

bool FrequencyList::tooFull(size_t entries, size_t slots)
{
    // 16 slots take 11 entries (110 <= 112) but not 12 (120). With no slots, one entry is already
    // too many, so the first insertion builds the table.
    return entries * 10 > slots * 7;
}

FrequencyList::FrequencyList(const FrequencyList& other)
    : entries_(other.entries_)
    , hashes_(other.hashes_)
    , slots_(other.slots_)
{
    size_t units = 0;
    for (const Entry& entry : entries_)
        units += entry.first.size();
    TextArena& texts = arena();
    texts.reserve(units);
    // The copied views still point into the other list's arena, so each text is stored again in
    // this list's own. The slots hold indexes, not addresses, and stay valid.
    for (Entry& entry : entries_)
        entry.first = texts.store(entry.first);
}

FrequencyList& FrequencyList::operator=(const FrequencyList& other)
{
    if (this != &other)
        *this = FrequencyList(other);
    return *this;
}

uint32_t FrequencyList::lookup(std::u16string_view key, uint64_t hash, size_t* slot) const
{
    if (slots_.empty()) {
        if (slot)
            *slot = 0;
        return kEmpty;
    }
    const size_t mask = slots_.size() - 1;
    const uint32_t tag = static_cast<uint32_t>(hash >> 32);
    // Only a match or an empty slot ends this walk, so the table must never be completely full.
    for (size_t i = static_cast<size_t>(hash) & mask;; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (s.index == kEmpty || (s.tag == tag && entries_[s.index].first == key)) {
            if (slot)
                *slot = i;
            return s.index;
        }
    }
}

template <typename Key>
std::pair<FrequencyList::iterator, bool> FrequencyList::emplace(Key&& key, uint64_t hash, TCardinal value)
{
    size_t slot;
    if (const uint32_t index = lookup(key, hash, &slot); index != kEmpty)
        return { entries_.data() + index, false };
    // Keep at most 70 % of the slots in use, so that probes stay short.
    if (tooFull(entries_.size() + 1, slots_.size())) {
        rehash(slots_.empty() ? 16 : slots_.size() * 2);
        // The rehash laid the slots out anew, so the position found before it is stale.
        lookup(key, hash, &slot);
    }
    if (entries_.size() >= kEmpty)
        throw std::length_error("too many word types");
    slots_[slot] = Slot { static_cast<uint32_t>(entries_.size()), static_cast<uint32_t>(hash >> 32) };
    entries_.push_back(Entry { arena().store(key), value });
    hashes_.push_back(hash);
    // This points into the vector: a later insertion that reallocates it leaves the pointer
    // dangling.
    return { &entries_.back(), true };
}

std::pair<FrequencyList::iterator, bool> FrequencyList::try_emplace(std::u16string_view key, TCardinal value)
{
    return emplace(key, hasher_(key), value);
}

std::pair<FrequencyList::iterator, bool> FrequencyList::try_emplace(std::u16string&& key, TCardinal value)
{
    const uint64_t hash = hasher_(key);
    return emplace(std::move(key), hash, value);
}

std::pair<FrequencyList::iterator, bool> FrequencyList::emplaceHashed(
    std::u16string_view key, uint64_t hash, TCardinal value)
{
    return emplace(key, hash, value);
}

TCardinal& FrequencyList::at(std::u16string_view key)
{
    auto it = find(key);
    if (it == end())
        throw std::out_of_range("word type not in the frequency list");
    return it->second;
}

const TCardinal& FrequencyList::at(std::u16string_view key) const
{
    auto it = find(key);
    if (it == end())
        throw std::out_of_range("word type not in the frequency list");
    return it->second;
}

TextArena& FrequencyList::arena()
{
    if (!texts_)
        texts_ = std::make_shared<TextArena>();
    return *texts_;
}

void FrequencyList::clear()
{
    texts_.reset(); // freed unless someone else keeps the texts
    entries_.clear();
    hashes_.clear();
    slots_.clear();
}

FrequencyList::Entries FrequencyList::takeEntries() &&
{
    // The entries' views point into the arena, so both must leave together.
    Entries out { std::move(entries_), std::move(texts_) };
    *this = FrequencyList();
    return out;
}

void FrequencyList::reserve(size_t count)
{
    entries_.reserve(count);
    hashes_.reserve(count);
    size_t slotCount = slots_.empty() ? 16 : slots_.size();
    // The count is the total, not an addition: 100 entries on an empty list double 16 up to 256,
    // since 128 slots take only 89.
    while (tooFull(count, slotCount))
        slotCount *= 2;
    if (slotCount > slots_.size())
        rehash(slotCount);
}

void FrequencyList::rehash(size_t slotCount)
{
    slots_.assign(slotCount, Slot {});
    const size_t mask = slotCount - 1;
    for (uint32_t index = 0; index < entries_.size(); ++index) {
        size_t i = static_cast<size_t>(hashes_[index]) & mask;
        // The entries' keys are distinct, so the first free slot will do without comparing texts.
        while (slots_[i].index != kEmpty)
            i = (i + 1) & mask;
        slots_[i] = Slot { index, static_cast<uint32_t>(hashes_[index] >> 32) };
    }
}

Count tokenTotal(const FrequencyList& list)
{
    Count sum = 0;
    for (const auto& entry : list)
        addTo(sum, entry.second.H);
    return sum;
}

} // namespace orvalis
