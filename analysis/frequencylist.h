// The frequency list: word type -> count of its tokens.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvalis {

/// The count box of one word type. Additions wrap modulo 2^32.
struct TCardinal
{
    uint32_t H = 0;
};

/// Hash over the code units of a word type. Unseeded, so that it is the same in every run.
struct WordTypeHash
{
    uint64_t operator()(std::u16string_view s) const noexcept;
};

/// A hash map from a word type (compared exactly, code unit by code unit; the empty text is a valid key)
/// to its count. Entries sit in a dense array in the order they were first added, and the map iterates
/// in that order: the same input gives the same order in every run, which keeps the rows of a result
/// and the lines of a batch file reproducible. Lookups take a view, so counting a known word type
/// allocates nothing. Entries are never removed one by one.
class FrequencyList
{
public:
    struct Entry
    {
        std::u16string first; // the word type
        TCardinal second; // its count
    };
    using iterator = Entry*;
    using const_iterator = const Entry*;

    FrequencyList() = default;
    FrequencyList(std::initializer_list<std::pair<std::u16string_view, TCardinal>> entries);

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
    TCardinal& operator[](std::u16string_view key) { return try_emplace(key).first->second; }
    /// The count box of a key that must be there (std::out_of_range otherwise).
    TCardinal& at(std::u16string_view key);
    const TCardinal& at(std::u16string_view key) const;

    void clear();
    void reserve(size_t count);

private:
    static constexpr uint32_t kEmpty = UINT32_MAX;

    /// The index of the key's entry, or kEmpty; `slot` receives where the probe ended.
    uint32_t lookup(std::u16string_view key, uint64_t hash, size_t* slot = nullptr) const;
    template <typename Key> std::pair<iterator, bool> emplace(Key&& key, TCardinal value);
    void rehash(size_t slotCount);
    iterator entryAt(uint32_t index) { return index == kEmpty ? end() : entries_.data() + index; }
    const_iterator entryAt(uint32_t index) const { return index == kEmpty ? end() : entries_.data() + index; }

    // A slot holds an entry's index and the high half of its hash, so that a probe touches the entry
    // (and its text) only when the hashes agree.
    struct Slot
    {
        uint32_t index = kEmpty;
        uint32_t tag = 0;
    };

    std::vector<Entry> entries_;
    std::vector<uint64_t> hashes_; // of entries_, to grow without hashing again
    std::vector<Slot> slots_;      // open addressing, linear probing
    WordTypeHash hasher_;
};

/// Sum of all counts, unsigned 32-bit (wraps).
uint32_t tokenTotal(const FrequencyList& list);

} // namespace orvalis
