// Counts of the word types that are short runs of ASCII characters, kept as their bytes.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analysis/base/count.h"
#include "analysis/frequencylists/hashbits.h"
#include "analysis/memory/largememory.h"

namespace orvalis {

/// Counts of word types of 1 to 8 × `kWords` ASCII characters (U+0001 to U+007F), each held as its
/// key: its characters as bytes, read as 64-bit words, zero after its end. Such types are most tokens of
/// most texts; a slot holds the key and the count, so that counting a token touches one slot and
/// compares `kWords` words. Each type also has the position of its first token, kept apart. A slot
/// holds the low 32 bits of its count; the rare count that passes them keeps the rest apart too.
template <size_t kWords> class AsciiCounts
{
public:
    static constexpr size_t kUnits = 8 * kWords; // the longest type
    using Key = std::array<uint64_t, kWords>;

    AsciiCounts()
        : slots_(kFirstSlots, Slot {})
        , mask_(kFirstSlots - 1)
    {
        types_.reserve(kFirstSlots * 2 / 3 + 1);
    }

    static uint64_t hash(const Key& key) noexcept
    {
        using namespace hashbits;
        if constexpr (kWords == 1)
            return mix(key[0] ^ kP0, kP1);
        else
            return mix(kP2, mix(key[0] ^ kP0, key[1] ^ kP1));
    }

    /// The key of a type, when it is one of these.
    static bool keyOf(std::u16string_view type, Key& key)
    {
        if (type.empty() || type.size() > kUnits)
            return false;
        key = {};
        for (size_t k = 0; k < type.size(); ++k) {
            const char16_t c = type[k];
            if (c == 0 || c >= 0x80)
                return false;
            key[k / 8] |= uint64_t { c } << (8 * (k % 8));
        }
        return true;
    }

    /// Starts fetching the slot where a lookup of this hash begins.
    void prefetch(uint64_t hash) const { __builtin_prefetch(&slots_[static_cast<size_t>(hash) & mask_]); }

    /// Adds `count` to the type's count, adding the type first when it is new; the type's position
    /// becomes the smaller of its position and `position`. `hash` must be `hash(key)`.
    void add(const Key& key, uint64_t hash, Count count, uint64_t position)
    {
        for (size_t i = static_cast<size_t>(hash) & mask_;; i = (i + 1) & mask_) {
            Slot& slot = slots_[i];
            if (same(slot.key, key)) {
                // Where tokens are counted `count` is 1: one 32-bit addition and a test of its carry.
                const bool carried
                    = __builtin_add_overflow(slot.count, static_cast<uint32_t>(count), &slot.count);
                if (carried || (count >> 32) != 0) [[unlikely]]
                    carry(slot.index, (count >> 32) + carried);
                // Tokens mostly come in the order of the text: a type's first position is then
                // already the smaller one.
                if (position < latest_)
                    lower(slot.index, position);
                else
                    latest_ = position;
                return;
            }
            if (slot.key[0] == 0) {
                insert(slot, key, count, position);
                return;
            }
        }
    }

    size_t size() const { return types_.size(); }

    /// Empties the table and keeps its memory.
    void clear()
    {
        std::fill(slots_.begin(), slots_.end(), Slot {});
        types_.clear();
        high_.clear();
        latest_ = 0;
    }

    /// Calls `f(key, text, count, position)` for each type, in no particular order.
    template <class F> void forEach(F&& f) const
    {
        for (const Slot& slot : slots_)
            if (slot.key[0] != 0) {
                const Type& type = types_[slot.index];
                f(slot.key, std::u16string_view(type.text, length(slot.key)), countOf(slot), type.position);
            }
    }

private:
    static constexpr size_t kFirstSlots = 1024;

    struct Slot
    {
        Key key {}; // all zero: empty
        uint32_t count = 0; // the low 32 bits; the rest in `high_`
        uint32_t index = 0; // in `types_`
    };

    /// What counting a token needs only for a new type: where its first token is, and its text as code
    /// units for `forEach`.
    struct Type
    {
        uint64_t position;
        char16_t text[kUnits];
    };

    static bool same(const Key& a, const Key& b)
    {
        if constexpr (kWords == 1)
            return a[0] == b[0];
        else
            return a[0] == b[0] && a[1] == b[1];
    }

    static size_t length(const Key& key)
    {
        size_t k = kWords - 1;
        while (key[k] == 0)
            --k;
        return 8 * k + static_cast<size_t>(71 - __builtin_clzll(key[k])) / 8;
    }

    // Both rare: kept out of `add`, so that it stays small enough to be inlined where tokens are counted.
    [[gnu::noinline]] void lower(uint32_t index, uint64_t position)
    {
        types_[index].position = std::min(types_[index].position, position);
    }

    Count countOf(const Slot& slot) const
    {
        if (high_.empty()) [[likely]]
            return slot.count;
        const auto it = high_.find(slot.index);
        return (it == high_.end() ? 0 : it->second << 32) | slot.count;
    }

    /// Adds `units` units of 2^32 to the count of the type at `index`.
    [[gnu::noinline]] void carry(uint32_t index, Count units)
    {
        Count& high = high_[index];
        high += units; // both at most 2^32
        if (high > UINT32_MAX)
            throwCountOverflow();
    }

    [[gnu::noinline]] void insert(Slot& slot, const Key& key, Count count, uint64_t position)
    {
        if (types_.size() >= UINT32_MAX)
            throw std::length_error("too many word types");
        Type type { position, {} };
        for (size_t k = 0; k < kUnits; ++k)
            type.text[k] = static_cast<char16_t>(key[k / 8] >> (8 * (k % 8)) & 0xFF);
        slot = Slot { key, static_cast<uint32_t>(count), static_cast<uint32_t>(types_.size()) };
        if (count > UINT32_MAX)
            high_[slot.index] = count >> 32;
        types_.push_back(type);
        latest_ = std::max(latest_, position);
        // Keep at most two thirds of the slots in use, so that probes stay short.
        if (types_.size() * 3 > slots_.size() * 2)
            grow();
    }

    void grow()
    {
        const size_t count = slots_.size() * 2;
        std::vector<Slot, LargeAllocator<Slot>> slots(count, Slot {});
        // The types' room grows in step, so that they are not moved between two growths of the slots.
        types_.reserve(count * 2 / 3 + 1);
        const size_t mask = slots.size() - 1;
        for (const Slot& slot : slots_) {
            if (slot.key[0] == 0)
                continue;
            size_t i = static_cast<size_t>(hash(slot.key)) & mask;
            while (slots[i].key[0] != 0)
                i = (i + 1) & mask;
            slots[i] = slot;
        }
        slots_ = std::move(slots);
        mask_ = mask;
    }

    std::vector<Slot, LargeAllocator<Slot>> slots_;
    size_t mask_;
    std::vector<Type, LargeAllocator<Type>> types_; // in the order they were added
    std::unordered_map<uint32_t, Count> high_; // by index in `types_`: the high 32 bits of a count
    uint64_t latest_ = 0; // the latest position added; no type's position is later
};

} // namespace orvalis
