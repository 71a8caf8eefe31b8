// Counts of tokens: one unsigned 64-bit type for every count and total, and sums that never wrap.
#pragma once

#include <cstdint>

namespace orvalis {

/// The count of a word type's tokens, a token total, a confidence limit.
using Count = uint64_t;

/// The largest count: 18446744073709551615 (2^64 - 1).
inline constexpr Count kMaxCount = UINT64_MAX;

/// The largest reference total whose confidence limits are computed exactly: 2^53, up to which every
/// count the limits are computed from is a double exactly.
inline constexpr Count kMaxExactTotal = Count { 1 } << 53;

/// The user's text when a sum of counts would pass 2^64 - 1.
inline constexpr char kCountOverflow[]
    = "The counts add up to more than 18446744073709551615 tokens, more than Orvalis can count.";

/// Throws `Error` with `kCountOverflow`.
[[noreturn]] void throwCountOverflow();

/// a + b, refused (`kCountOverflow`) when the sum passes 2^64 - 1.
inline Count addCounts(Count a, Count b)
{
    Count sum;
    if (__builtin_add_overflow(a, b, &sum)) [[unlikely]]
        throwCountOverflow();
    return sum;
}

/// Adds `b` to `a` the same way.
inline void addTo(Count& a, Count b)
{
    a = addCounts(a, b);
}

} // namespace orvalis
