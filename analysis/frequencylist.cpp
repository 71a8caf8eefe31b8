#include "frequencylist.h"

#include <cstring>
#include <stdexcept>

namespace orvalis {

namespace {

inline uint64_t mix(uint64_t a, uint64_t b) noexcept
{
    __extension__ using U128 = unsigned __int128;
    const U128 r = static_cast<U128>(a) * b;
    return static_cast<uint64_t>(r) ^ static_cast<uint64_t>(r >> 64);
}

constexpr uint64_t kP0 = 0xa0761d6478bd642full;
constexpr uint64_t kP1 = 0xe7037ed1a0b428dbull;
constexpr uint64_t kP2 = 0x8ebc6af09c88c6e3ull;

} // namespace

uint64_t WordTypeHash::operator()(std::u16string_view s) const noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    size_t len = s.size() * sizeof(char16_t);
    uint64_t h = kP0 ^ len;
    while (len >= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        h = mix(h ^ w, kP1);
        p += 8;
        len -= 8;
    }
    uint64_t tail = 0;
    if (len > 0)
        std::memcpy(&tail, p, len);
    return mix(h ^ tail, kP2);
}

FrequencyList::FrequencyList(std::initializer_list<std::pair<std::u16string_view, TCardinal>> entries)
{
    reserve(entries.size());
    for (const auto& [key, value] : entries)
        try_emplace(key).first->second.H += value.H;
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
std::pair<FrequencyList::iterator, bool> FrequencyList::emplace(Key&& key, TCardinal value)
{
    const uint64_t hash = hasher_(key);
    size_t slot;
    if (const uint32_t index = lookup(key, hash, &slot); index != kEmpty)
        return { entries_.data() + index, false };
    // Keep at most half of the slots in use, so that probes stay short.
    if ((entries_.size() + 1) * 2 > slots_.size()) {
        rehash(slots_.empty() ? 16 : slots_.size() * 2);
        lookup(key, hash, &slot);
    }
    if (entries_.size() >= kEmpty)
        throw std::length_error("too many word types");
    slots_[slot] = Slot { static_cast<uint32_t>(entries_.size()), static_cast<uint32_t>(hash >> 32) };
    entries_.push_back(Entry { std::u16string(std::forward<Key>(key)), value });
    hashes_.push_back(hash);
    return { &entries_.back(), true };
}

std::pair<FrequencyList::iterator, bool> FrequencyList::try_emplace(std::u16string_view key, TCardinal value)
{
    return emplace(key, value);
}

std::pair<FrequencyList::iterator, bool> FrequencyList::try_emplace(std::u16string&& key, TCardinal value)
{
    return emplace(std::move(key), value);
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

void FrequencyList::clear()
{
    entries_.clear();
    hashes_.clear();
    slots_.clear();
}

void FrequencyList::reserve(size_t count)
{
    entries_.reserve(count);
    hashes_.reserve(count);
    size_t slotCount = slots_.empty() ? 16 : slots_.size();
    while (slotCount < count * 2)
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
        while (slots_[i].index != kEmpty)
            i = (i + 1) & mask;
        slots_[i] = Slot { index, static_cast<uint32_t>(hashes_[index] >> 32) };
    }
}

uint32_t tokenTotal(const FrequencyList& list)
{
    uint32_t sum = 0;
    for (const auto& entry : list)
        sum += entry.second.H;
    return sum;
}

} // namespace orvalis
