/*
 * Counts UTF-16 word types in two open-addressing hash tables that share one hash. FrequencyList
 * keeps a dense array of entries, a parallel array of full hashes and a slot array of indexes,
 * with the key texts in an arena; insertions pass through emplace, which asks lookup for the key
 * or a free slot. CountingTable holds short types inside its slots and longer ones in one common
 * buffer, and its add variants differ only in how they build two leading words before one shared
 * overload does the counting. A hash passed in must equal what WordTypeHash gives for the text, or
 * equal types would end up in different places.
 */
#include "frequencylist.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace orvalis {

namespace {

// Multiplies to the full 128 bits and folds the high half onto the low one, so that high input
// bits also reach the low result bits, which choose the slot.
inline uint64_t mix(uint64_t a, uint64_t b) noexcept
{
    __extension__ using U128 = unsigned __int128;
    const U128 r = static_cast<U128>(a) * b;
    return static_cast<uint64_t>(r) ^ static_cast<uint64_t>(r >> 64);
}

constexpr uint64_t kP0 = 0xa0761d6478bd642full;
constexpr uint64_t kP1 = 0xe7037ed1a0b428dbull;
constexpr uint64_t kP2 = 0x8ebc6af09c88c6e3ull;

inline uint64_t load64(const unsigned char* p) noexcept
{
    uint64_t v;
    // memcpy allows any alignment; a text need not start on an 8-byte boundary.
    std::memcpy(&v, p, 8);
    return v;
}

inline uint64_t load32(const unsigned char* p) noexcept
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline uint64_t load16(const unsigned char* p) noexcept
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// The length goes in once more because zero padding hides it: a one-unit text and the same text
// followed by U+0000 give equal a and b, but lengths 2 and 4.
inline uint64_t finish(uint64_t a, uint64_t b, uint64_t seed, size_t len) noexcept
{
    return mix(kP2 ^ len, mix(a ^ kP1, b ^ seed));
}

} // namespace

namespace {

/// The first `n` bytes at p (n even, at most 8), little-endian, zero above.
inline uint64_t loadPartial(const unsigned char* p, size_t n) noexcept
{
    // The two 4-byte loads may overlap, which is harmless because the shared bytes land in the
    // same place. For n = 6 the second load starts at byte 2 and is shifted by 16 bits, so bytes 2
    // and 3 are ORed with themselves.
    if (n >= 4)
        return load32(p) | load32(p + n - 4) << (8 * (n - 4));
    return n == 2 ? load16(p) : 0;
}

/// Texts of more than 16 bytes: 16 at a time, then the last 16 (overlapping what came before).
inline uint64_t hashLong(const unsigned char* p, size_t len) noexcept
{
    uint64_t seed = kP0 ^ len;
    const unsigned char* q = p;
    // Stops with 1 to 16 bytes left, which the final load covers. For 34 bytes the loop takes
    // bytes 0-15 and 16-31, then finish gets bytes 18-33. The length must exceed 16, or p + len -
    // 16 would point before the text.
    for (size_t rest = len; rest > 16; rest -= 16, q += 16)
        seed = mix(load64(q) ^ kP1, load64(q + 8) ^ seed);
    return finish(load64(p + len - 16), load64(p + len - 8), seed, len);
}

// Byte masks for texts of up to 16 bytes, so that a padded text needs no branch on its length.
constexpr uint64_t kLowBytes[9] = { 0, 0xFF, 0xFFFF, 0xFFFFFF, 0xFFFFFFFF, 0xFFFFFFFFFF, 0xFFFFFFFFFFFF,
    0xFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF };

} // namespace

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

// Gives the same hash as operator(), but for texts of up to 8 units it reads 16 bytes whatever the
// length, so that many must be readable at `text`. What lies beyond the text is masked off: with 5
// units (10 bytes), a keeps all 8 bytes and b its low 2.
uint64_t WordTypeHash::padded(const char16_t* text, size_t length) noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const size_t len = length * sizeof(char16_t);
    if (len > 16)
        return hashLong(p, len);
    const uint64_t a = load64(p) & kLowBytes[len < 8 ? len : 8];
    const uint64_t b = load64(p + 8) & kLowBytes[len > 8 ? len - 8 : 0];
    return finish(a, b, kP0 ^ len, len);
}

// For texts of at most 8 units already loaded as two words; the bytes past the length must be
// zero, or the hash differs from that of operator().
uint64_t WordTypeHash::ofShort(uint64_t head0, uint64_t head1, size_t length) noexcept
{
    const size_t len = length * sizeof(char16_t);
    return finish(head0, head1, kP0 ^ len, len);
}

FrequencyList::FrequencyList(std::initializer_list<std::pair<std::u16string_view, TCardinal>> entries)
{
    reserve(entries.size());
    // A key listed twice gets the sum of its values.
    for (const auto& [key, value] : entries)
        try_emplace(key).first->second.H += value.H;
}

bool FrequencyList::tooFull(size_t entries, size_t slots)
{
    // With 16 slots, 11 entries still fit (110 against 112) and a twelfth does not (120).
    return entries * 10 > slots * 7;
}

// The entries' texts are stored again in an arena of this list's own. Hashes and slots can be
// copied as they are, since they depend only on the texts and on the order of the entries.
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
    for (Entry& entry : entries_)
        entry.first = texts.store(entry.first);
}

FrequencyList& FrequencyList::operator=(const FrequencyList& other)
{
    // The copy is complete before this list changes, so an exception while copying leaves the old
    // content in place.
    if (this != &other)
        *this = FrequencyList(other);
    return *this;
}

// When the key is absent, `slot` receives the free slot where it belongs. The mask needs a
// power-of-two slot count, and the loop ends only because at least one slot is always free.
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
std::pair<FrequencyList::iterator, bool> FrequencyList::emplace(Key&& key, uint64_t hash, TCardinal value)
{
    size_t slot;
    // An existing entry is returned unchanged and `value` is ignored; callers that count add to it
    // themselves.
    if (const uint32_t index = lookup(key, hash, &slot); index != kEmpty)
        return { entries_.data() + index, false };
    // Keep at most 70 % of the slots in use, so that probes stay short.
    if (tooFull(entries_.size() + 1, slots_.size())) {
        rehash(slots_.empty() ? 16 : slots_.size() * 2);
        // Rehashing moved the slots, so the free one found before no longer applies.
        lookup(key, hash, &slot);
    }
    // kEmpty marks a free slot and so can never serve as an entry's index.
    if (entries_.size() >= kEmpty)
        throw std::length_error("too many word types");
    slots_[slot] = Slot { static_cast<uint32_t>(entries_.size()), static_cast<uint32_t>(hash >> 32) };
    entries_.push_back(Entry { arena().store(key), value });
    hashes_.push_back(hash);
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
    // Without slots, lookup finds nothing and the next insertion starts again with 16.
    texts_.reset(); // freed unless someone else keeps the texts
    entries_.clear();
    hashes_.clear();
    slots_.clear();
}

// Hands over the arena together with the entries whose texts it holds, then resets the list so
// that no hash or slot refers to an entry that has gone.
FrequencyList::Entries FrequencyList::takeEntries() &&
{
    Entries out { std::move(entries_), std::move(texts_) };
    *this = FrequencyList();
    return out;
}

// `count` is the total number of entries, not the number to be added. For 100 the slots double
// from 16 to 256, since 128 would be too full (1000 against 896); the table never shrinks.
void FrequencyList::reserve(size_t count)
{
    entries_.reserve(count);
    hashes_.reserve(count);
    size_t slotCount = slots_.empty() ? 16 : slots_.size();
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
        // The entries are known to be distinct, so any free slot will do and no text is compared.
        while (slots_[i].index != kEmpty)
            i = (i + 1) & mask;
        slots_[i] = Slot { index, static_cast<uint32_t>(hashes_[index] >> 32) };
    }
}

// ---- CountingTable ----

CountingTable::CountingTable()
    : slots_(16, Slot { 0, kEmpty, 0, 0, {} })
    , mask_(15)
{
}

// Word k starts at code unit 4 * k of the head: word 0 covers units 0-3, word 1 units 4-7.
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

void CountingTable::add(std::u16string_view type, uint64_t hash, uint32_t count, uint64_t position)
{
    const auto* p = reinterpret_cast<const unsigned char*>(type.data());
    const size_t bytes = type.size() * sizeof(char16_t);
    uint64_t head0 = 0;
    uint64_t head1 = 0;
    // A long type gives only its first 8 bytes here; its second word stays 0 until the shared
    // overload puts the text's offset there.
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

// Needs 16 readable bytes at the text even when a type within kInline is shorter, since both words
// are loaded whole and then masked. A type of 3 units keeps 6 bytes of head0 and none of head1.
void CountingTable::addPadded(std::u16string_view type, uint64_t hash, uint32_t count, uint64_t position)
{
    const auto* p = reinterpret_cast<const unsigned char*>(type.data());
    const size_t bytes = type.size() * sizeof(char16_t);
    const uint64_t head0 = load64(p) & kLowBytes[bytes < 8 ? bytes : 8];
    const uint64_t head1 = type.size() > kInline ? 0 : load64(p + 8) & kLowBytes[bytes > 8 ? bytes - 8 : 0];
    add(type, hash, count, position, head0, head1);
}

void CountingTable::addShort(uint64_t head0, uint64_t head1, size_t length, uint64_t hash, uint64_t position)
{
    char16_t type[kInline];
    std::memcpy(type, &head0, 8);
    std::memcpy(type + 4, &head1, 8);
    add({ type, length }, hash, 1, position, head0, head1);
}

void CountingTable::add(std::u16string_view type, uint64_t hash, uint32_t count, uint64_t position,
    uint64_t head0, uint64_t head1)
{
    const bool isLong = type.size() > kInline;
    const uint16_t length = isLong ? kLong : static_cast<uint16_t>(type.size());
    const auto tag = static_cast<uint16_t>(hash >> 48);
    size_t i = static_cast<size_t>(hash) & mask_;
    for (;; i = (i + 1) & mask_) {
        Slot& slot = slots_[i];
        if (slot.length == kEmpty)
            break;
        // For a short type, the length and both words decide equality completely; the length tells
        // padding from a real U+0000. A long type must also match its full text in long_.
        if (slot.length != length || slot.tag != tag || word(slot, 0) != head0)
            continue;
        if (isLong ? typeOf(slot) != type : word(slot, 1) != head1)
            continue;
        slot.count += count;
        // Keeping the smallest position makes the result independent of the order in which counts
        // are added or tables merged.
        if (position < slot.position)
            slot.position = position;
        return;
    }

    Slot& slot = slots_[i];
    slot.count = count;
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
        // Two units hold the 32-bit length, and the text follows. A type of 10 units added at
        // offset 100 has its length in units 100-101 and its text in 102-111; the slot's second
        // word becomes 100.
        long_.resize(at + 2 + type.size());
        std::memcpy(long_.data() + at, &size, 4);
        std::memcpy(long_.data() + at + 2, type.data(), type.size() * sizeof(char16_t));
        setWord(slot, 1, at);
    }
    // Keep at most two thirds of the slots in use, so that probes stay short.
    if (++size_ * 3 > slots_.size() * 2)
        grow();
}

// Follows the same probe as add, but stops at the first slot that agrees in tag and first word,
// without comparing the text, as that read is the one to be hurried. A wrong match costs only a
// useless prefetch.
void CountingTable::prefetchLong(uint64_t hash, uint64_t head0) const
{
    const auto tag = static_cast<uint16_t>(hash >> 48);
    for (size_t i = static_cast<size_t>(hash) & mask_;; i = (i + 1) & mask_) {
        const Slot& slot = slots_[i];
        if (slot.length == kEmpty)
            return;
        if (slot.length == kLong && slot.tag == tag && word(slot, 0) == head0) {
            __builtin_prefetch(long_.data() + word(slot, 1));
            return;
        }
    }
}

// The view points into the slot or into long_, so it does not outlast a change to the table.
std::u16string_view CountingTable::typeOf(const Slot& slot) const
{
    if (slot.length != kLong)
        return { slot.head, slot.length };
    const uint64_t at = word(slot, 1);
    uint32_t size;
    std::memcpy(&size, long_.data() + at, 4);
    return { long_.data() + at + 2, size };
}

void CountingTable::grow()
{
    std::vector<Slot> slots(slots_.size() * 2, Slot { 0, kEmpty, 0, 0, {} });
    const size_t mask = slots.size() - 1;
    const WordTypeHash hasher;
    for (const Slot& slot : slots_) {
        if (slot.length == kEmpty)
            continue;
        // A slot keeps only the top 16 bits of its hash, so the hash is computed again from the
        // text. Offsets into long_ stay valid because that buffer is not touched.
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
    // The slot count and mask_ stay as they are, so a refilled table need not grow again.
    std::fill(slots_.begin(), slots_.end(), Slot { 0, kEmpty, 0, 0, {} });
    long_.clear();
    size_ = 0;
}

void CountingTable::mergeInto(CountingTable& table) const
{
    const WordTypeHash hasher;
    forEach([&](std::u16string_view type, uint32_t count, uint64_t position) {
        table.add(type, hasher(type), count, position);
    });
}

uint32_t tokenTotal(const FrequencyList& list)
{
    uint32_t sum = 0;
    // Unsigned addition wraps: counts of 4294967295 and 2 give 1.
    for (const auto& entry : list)
        sum += entry.second.H;
    return sum;
}

} // namespace orvalis
