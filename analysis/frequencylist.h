// The frequency list: word type -> count of its tokens.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include <absl/container/flat_hash_map.h>

namespace orvalis {

/// The count box of one word type. Additions wrap modulo 2^32.
struct TCardinal
{
    uint32_t H = 0;
};

/// Hash over the code units of a word type. Unseeded on purpose: the map's order of iteration (and
/// with it the order of rows and batch lines) is the same from one run of the program to the next.
struct WordTypeHash
{
    using is_transparent = void;
    size_t operator()(std::u16string_view s) const noexcept;
};

struct WordTypeEq
{
    using is_transparent = void;
    bool operator()(std::u16string_view a, std::u16string_view b) const noexcept { return a == b; }
};

/// Keys are compared exactly, code unit by code unit; the empty text is a valid key.
using FrequencyList = absl::flat_hash_map<std::u16string, TCardinal, WordTypeHash, WordTypeEq>;

/// Sum of all counts, unsigned 32-bit (wraps).
uint32_t tokenTotal(const FrequencyList& list);

} // namespace orvalis
