// Running text in UTF-8 or Windows-1252 classified straight from its bytes, 64 at a time, one bit each:
// where cutting tokens (and lines) from the bytes starts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvalis {

constexpr size_t kMaskWindow = 64; // bytes classified at once

/// For 64 bytes, one bit each: the bytes that may belong to a token (ASCII letters, and every byte of
/// 80 and above, which is part of a character beyond ASCII), and those of 80 and above alone. Every
/// other byte is an ASCII character that is no letter, folded or not: a separator. With `kLines`, also
/// the CRs and the LFs.
struct ByteMasks
{
    uint64_t word;
    uint64_t high;
    uint64_t cr;
    uint64_t lf;
};

template <bool kLines> ByteMasks classifyBytes(const uint8_t* p)
{
    ByteMasks masks { 0, 0, 0, 0 };
#if defined(__SSE2__)
    const __m128i beforeA = _mm_set1_epi8('a' - 1);
    const __m128i afterZ = _mm_set1_epi8('z' + 1);
    const __m128i caseBit = _mm_set1_epi8(0x20);
    const auto bits
        = [](__m128i v) { return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(v))); };
    for (int k = 0; k < 4; ++k) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        // Signed compares: the bytes of 80 and above are negative and so never letters.
        const __m128i lower = _mm_or_si128(bytes, caseBit);
        const __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(lower, beforeA), _mm_cmplt_epi8(lower, afterZ));
        const uint64_t high = bits(bytes);
        masks.high |= high << (16 * k);
        masks.word |= (bits(letter) | high) << (16 * k);
        if constexpr (kLines) {
            masks.cr |= bits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))) << (16 * k);
            masks.lf |= bits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))) << (16 * k);
        }
    }
#else
    for (size_t k = 0; k < kMaskWindow; ++k) {
        const unsigned lower = p[k] | 0x20u;
        const bool high = p[k] >= 0x80;
        masks.high |= uint64_t { high } << k;
        masks.word |= uint64_t { high || (lower >= 'a' && lower <= 'z') } << k;
        if constexpr (kLines) {
            masks.cr |= uint64_t { p[k] == '\r' } << k;
            masks.lf |= uint64_t { p[k] == '\n' } << k;
        }
    }
#endif
    return masks;
}

/// The 64 bytes of [s, s + n) from `base` (< n): where they lie, or for the last bytes a copy in `last`
/// followed by separators.
inline const uint8_t* maskWindowAt(const uint8_t* s, size_t n, size_t base, uint8_t (&last)[kMaskWindow])
{
    if (n - base >= kMaskWindow)
        return s + base;
    std::memset(last, 0, sizeof last);
    std::memcpy(last, s + base, n - base);
    return last;
}

/// The bits below bit `n` (n < 64).
constexpr uint64_t bitsBelow(unsigned n)
{
    return (uint64_t { 1 } << n) - 1;
}

/// Four bytes as four code units, in the order they lie in memory on a little-endian machine.
constexpr uint64_t spreadBytes(uint64_t bytes)
{
    bytes = (bytes | bytes << 16) & 0x0000FFFF0000FFFFu;
    return (bytes | bytes << 8) & 0x00FF00FF00FF00FFu;
}

} // namespace orvalis
