// Counts of word types while a text is being counted, before they join a frequency list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analysis/counting/asciicounts.h"
#include "analysis/frequencylists/frequencylist.h"

namespace orvalis {

/// Counts of word types while a text is being counted, built for speed. A type of 1 to 16 ASCII
/// characters (U+0001 to U+007F: most tokens of most texts) is kept as its bytes (see `AsciiCounts`).
/// Any other type has a slot of 32 bytes with its count, the position of its first token and, for a
/// type of up to 8 code units, the type itself, so that a lookup usually touches one cache line;
/// longer types keep their text apart. Positions order the types of several tables by their first
/// tokens in the text. A slot holds the low 32 bits of its count; the rare count that passes them keeps
/// the rest apart.
class CountingTable
{
public:
    CountingTable();
    // A table moved from may only be assigned to or destroyed.

    /// Adds `count` to the type's count, adding the type first when it is new; the type's position
    /// becomes the smaller of its position and `position`. `hash` must be `WordTypeHash {}(type)`.
    void add(std::u16string_view type, uint64_t hash, Count count, uint64_t position);
    /// The same for a type followed by at least 8 more code units that may be read.
    void addPadded(std::u16string_view type, uint64_t hash, Count count, uint64_t position);

    /// The types of 1 to 8 × `kWords` ASCII characters (U+0001 to U+007F), for `kWords` 1 and 2: every
    /// such type is counted there, whichever way it comes.
    template <size_t kWords> AsciiCounts<kWords>& ascii()
    {
        if constexpr (kWords == 1)
            return short_;
        else
            return medium_;
    }

    /// Starts fetching the text of a type longer than 8 code units, found from its slot (which should be
    /// in cache by now), so that a lookup of it finds the text in cache. `head0`: its first 4 code units
    /// as they lie in memory, read as one 64-bit word.
    void prefetchLong(uint64_t hash, uint64_t head0) const;

    /// Starts fetching the slot where a lookup of this hash begins.
    void prefetchSlot(uint64_t hash) const { __builtin_prefetch(&slots_[static_cast<size_t>(hash) & mask_]); }

    size_t size() const { return size_ + short_.size() + medium_.size(); }
    bool empty() const { return size() == 0; }
    /// Empties the table and keeps its memory.
    void clear();

    /// Calls `f(type, count, position)` for each type, in no particular order.
    template <class F> void forEach(F&& f) const
    {
        for (const Slot& slot : slots_)
            if (slot.length != kEmpty)
                f(typeOf(slot), countOf(slot), slot.position);
        const auto ascii = [&](const auto&, std::u16string_view type, Count count, uint64_t position) {
            f(type, count, position);
        };
        short_.forEach(ascii);
        medium_.forEach(ascii);
    }

    /// Adds every type with its count and position to `table`.
    void mergeInto(CountingTable& table) const;

private:
    static constexpr size_t kInline = 8; // code units of a type kept in its slot
    static constexpr uint16_t kEmpty = 0xFFFF; // the length of an empty slot
    static constexpr uint16_t kLong = 0xFFFE; // the length of a type longer than kInline

    struct Slot
    {
        uint32_t count; // the low 32 bits; the rest in `high_`
        uint16_t length; // code units, or kEmpty, or kLong
        uint16_t tag; // 16 bits of the hash
        uint64_t position;
        // The type, zero-padded; a longer one: its first 4 code units, then its offset in `long_`.
        char16_t head[kInline];
    };
    static_assert(sizeof(Slot) == 32);

    void add(std::u16string_view type, uint64_t hash, Count count, uint64_t position, uint64_t head0,
        uint64_t head1);
    Count countOf(const Slot& slot) const
    {
        return high_.empty() ? slot.count : highOf(typeOf(slot)) << 32 | slot.count;
    }
    Count highOf(std::u16string_view type) const;
    /// Adds `units` units of 2^32 to the type's count.
    [[gnu::noinline]] void carry(std::u16string_view type, Count units);
    static uint64_t word(const Slot& slot, int k);
    static void setWord(Slot& slot, int k, uint64_t value);
    std::u16string_view typeOf(const Slot& slot) const;
    void grow();

    std::vector<Slot> slots_;
    size_t mask_ = 0;
    size_t size_ = 0;
    std::vector<char16_t> long_; // longer types: the length (2 units), then the text
    std::unordered_map<std::u16string, Count> high_; // by type: the high 32 bits of a count
    AsciiCounts<1> short_;
    AsciiCounts<2> medium_;
};

/// Adds the word types of all tables to `list` in the order of their first tokens (their positions): a
/// type in several tables is added at its first position and counted up at the others.
void addInTextOrder(FrequencyList& list, std::span<const CountingTable* const> tables);

} // namespace orvalis
