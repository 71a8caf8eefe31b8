// How each code unit stands in a token of running text, with the case folded or kept.
#pragma once

#include <array>

namespace orvalis {

/// For every code unit, the code unit as it stands in a token (folded, when the case is folded), or 0
/// when it separates tokens. Folding comes first: a unit that is no word character may fold to one.
using TokenUnits = std::array<char16_t, 0x10000>;

/// The table for running text with the case folded (`fold`) or kept.
const TokenUnits& tokenUnits(bool fold);

} // namespace orvalis
