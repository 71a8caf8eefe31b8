#pragma once

#include <array>

namespace orvalis {

namespace detail {
/// One entry per UTF-16 code unit: true for the word characters.
extern const std::array<bool, 0x10000> kWordCharacters;
} // namespace detail

/// True if the UTF-16 code unit is a word character (a token is a longest run of them).
inline bool JePismeno(char16_t c)
{
    return detail::kWordCharacters[c];
}

} // namespace orvalis
