// The frequency list: word type -> count of its tokens.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/base/count.h"
#include "analysis/memory/largememory.h"
#include "analysis/memory/textarena.h"

namespace orvalis {

/// The count box of one word type.
struct TCardinal
{
    Count H = 0;
};

/// Hash over the code units of a word type. Unseeded, so that it is the same in every run.
struct WordTypeHash
{
    uint64_t operator()(std::u16string_view s) const noexcept;
    /// The same for a text followed by at least 8 more code units that may be read: it reads past the
    /// end of a short text instead of branching on its length.
    static uint64_t padded(const char16_t* text, size_t length) noexcept;
};

/// A hash map from a word type (compared exactly, code unit by code unit; the empty text is a valid key)
/// to its count. Entries sit in a dense array in the order they were first added, and the map iterates
/// in that order: the same input gives the same order in every run, which keeps the rows of a result
/// and the lines of a batch file reproducible. Lookups take a view, so counting a known word type
/// allocates nothing; the texts of the word types lie end to end in an arena, not in a heap block each.
/// Entries are never removed one by one.
class FrequencyList
{
public:
    struct Entry
    {
        std::u16string_view first; // the word type, stored in the list's arena
        TCardinal second; // its count
    };
    using iterator = Entry*;
    using const_iterator = const Entry*;

    FrequencyList() = default;
    FrequencyList(std::initializer_list<std::pair<std::u16string_view, TCardinal>> entries);
    FrequencyList(const FrequencyList& other);
    FrequencyList& operator=(const FrequencyList& other);
    FrequencyList(FrequencyList&&) noexcept = default;
    FrequencyList& operator=(FrequencyList&&) noexcept = default;

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    iterator begin() { return entries_.data(); }
    iterator end() { return entries_.data() + entries_.size(); }
    const_iterator begin() const { return entries_.data(); }
    const_iterator end() const { return entries_.data() + entries_.size(); }

    iterator find(std::u16string_view key) { return entryAt(lookup(key, hasher_(key))); }
    const_iterator find(std::u16string_view key) const { return entryAt(lookup(key, hasher_(key))); }
    bool contains(std::u16string_view key) const { return find(key) != end(); }

    /// Adds the key with `value` unless it is there; returns the entry and whether it was added.
    std::pair<iterator, bool> try_emplace(std::u16string_view key, TCardinal value = {});
    std::pair<iterator, bool> try_emplace(std::u16string&& key, TCardinal value = {});
    /// The same with the key's hash already known: `hash` must be `WordTypeHash {}(key)`.
    std::pair<iterator, bool> emplaceHashed(std::u16string_view key, uint64_t hash, TCardinal value);
    /// Starts fetching the slot where a lookup of this hash begins, so that the lookup finds it in cache.
    void prefetch(uint64_t hash) const
    {
        if (!slots_.empty())
            __builtin_prefetch(&slots_[static_cast<size_t>(hash) & (slots_.size() - 1)]);
    }
    /// Looks up every word type of `keys` here, in `keys`' order, and calls `f(entry of keys, entry
    /// here or null)`. The slots are fetched a few lookups ahead, with the hashes `keys` already holds.
    template <class F> void lookupAll(const FrequencyList& keys, F&& f) const
    {
        constexpr size_t kAhead = 16;
        const size_t n = keys.size();
        for (size_t i = 0; i < n; ++i) {
            if (i + kAhead < n)
                prefetch(keys.hashes_[i + kAhead]);
            const Entry& key = keys.entries_[i];
            const uint32_t index = lookup(key.first, keys.hashes_[i]);
            f(key, index == kEmpty ? nullptr : &entries_[index]);
        }
    }
    TCardinal& operator[](std::u16string_view key) { return try_emplace(key).first->second; }
    /// The count box of a key that must be there (std::out_of_range otherwise).
    TCardinal& at(std::u16string_view key);
    const TCardinal& at(std::u16string_view key) const;

    void clear();
    void reserve(size_t count);
    /// Makes room for new word types of `units` code units in all.
    void reserveText(size_t units) { arena().reserve(units); }

    /// The arena that holds the texts of the entries' word types. Shared: the texts stay valid while it
    /// is held, whatever becomes of the list (a cleared list begins a new arena).
    std::shared_ptr<const TextArena> texts() const { return texts_; }

    /// The entries and their texts without the hash table: what a list becomes once nothing needs to
    /// look word types up in it.
    struct Entries
    {
        std::vector<Entry, LargeAllocator<Entry>> entries;
        std::shared_ptr<const TextArena> texts;
    };
    /// Takes the entries out and frees the hash table; the list is left empty.
    Entries takeEntries() &&;

private:
    static constexpr uint32_t kEmpty = UINT32_MAX;

    /// The index of the key's entry, or kEmpty; `slot` receives where the probe ended.
    uint32_t lookup(std::u16string_view key, uint64_t hash, size_t* slot = nullptr) const;
    template <typename Key> std::pair<iterator, bool> emplace(Key&& key, uint64_t hash, TCardinal value);
    void rehash(size_t slotCount);
    static bool tooFull(size_t entries, size_t slots);
    iterator entryAt(uint32_t index) { return index == kEmpty ? end() : entries_.data() + index; }
    const_iterator entryAt(uint32_t index) const { return index == kEmpty ? end() : entries_.data() + index; }

    // A slot holds an entry's index and the high half of its hash, so that a probe touches the entry
    // (and its text) only when the hashes agree.
    struct Slot
    {
        uint32_t index = kEmpty;
        uint32_t tag = 0;
    };

    TextArena& arena();

    std::shared_ptr<TextArena> texts_; // the texts of the entries' word types
    std::vector<Entry, LargeAllocator<Entry>> entries_;
    std::vector<uint64_t, LargeAllocator<uint64_t>> hashes_; // of entries_, to grow without hashing again
    std::vector<Slot, LargeAllocator<Slot>> slots_; // open addressing, linear probing
    WordTypeHash hasher_;
};

/// Sum of all counts; a sum past 2^64 - 1 is refused (`Error`, `kCountOverflow`).
Count tokenTotal(const FrequencyList& list);

} // namespace orvalis
