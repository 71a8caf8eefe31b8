// Running text in UTF-8 or Windows-1252 classified straight from its bytes, 64 at a time, one bit each:
// where cutting tokens (and lines) from the bytes starts; runs of ASCII bytes widened to code units; and
// the line breaks of a stretch counted.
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

// Each kernel twice: plainly, a byte at a time, and with SSE2, 16 bytes at a time. Both are compiled
// wherever SSE2 is, and a test holds them equal; the unqualified names below take the faster.
namespace scalar {

template <bool kLines> ByteMasks classifyBytes(const uint8_t* p)
{
    ByteMasks masks { 0, 0, 0, 0 };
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
    return masks;
}

/// For 64 bytes, one bit each: those that equal `value` once the bits of `orBits` are set in them.
inline uint64_t bytesEqual(const uint8_t* p, uint8_t value, uint8_t orBits)
{
    uint64_t mask = 0;
    for (size_t k = 0; k < kMaskWindow; ++k)
        mask |= uint64_t { static_cast<uint8_t>(p[k] | orBits) == value } << k;
    return mask;
}

/// Writes the `length` bytes at `s` as code units at `out`, each with the bits of `orBits` set (0x20
/// folds an ASCII letter to lower case).
inline void widenBytes(const uint8_t* s, size_t length, uint8_t orBits, char16_t* out)
{
    for (size_t k = 0; k < length; ++k)
        out[k] = static_cast<char16_t>(s[k] | orBits);
}

/// The line breaks in the `n` bytes at `s`: each CR, and each LF that follows no CR (`afterCr`: the byte
/// before `s` is a CR).
inline uint64_t countLineBreaks(const uint8_t* s, size_t n, bool afterCr)
{
    uint64_t lines = 0;
    for (size_t k = 0; k < n; ++k) {
        lines += s[k] == '\r' || (s[k] == '\n' && !afterCr);
        afterCr = s[k] == '\r';
    }
    return lines;
}

/// The bytes at the start of the `n` bytes at `s` that lie in whole windows of 64 none of which holds a
/// byte equal to `value` once the bits of `orBits` are set in it: a multiple of 64, at most `n`.
inline size_t windowsWithout(const uint8_t* s, size_t n, uint8_t value, uint8_t orBits)
{
    size_t at = 0;
    for (; n - at >= kMaskWindow; at += kMaskWindow)
        if (bytesEqual(s + at, value, orBits) != 0)
            break;
    return at;
}

/// The bytes at the start of the `n` bytes at `s` that lie in whole windows of 64 ASCII bytes: a multiple
/// of 64, at most `n`.
inline size_t asciiWindows(const uint8_t* s, size_t n)
{
    size_t at = 0;
    for (; n - at >= kMaskWindow; at += kMaskWindow) {
        uint64_t any = 0;
        for (size_t k = 0; k < kMaskWindow; k += 8) {
            uint64_t word;
            std::memcpy(&word, s + at + k, 8);
            any |= word;
        }
        if ((any & 0x8080808080808080u) != 0)
            break;
    }
    return at;
}

} // namespace scalar

#if defined(__SSE2__)
namespace sse2 {

template <bool kLines> ByteMasks classifyBytes(const uint8_t* p)
{
    ByteMasks masks { 0, 0, 0, 0 };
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
    return masks;
}

inline uint64_t bytesEqual(const uint8_t* p, uint8_t value, uint8_t orBits)
{
    uint64_t mask = 0;
    const __m128i wanted = _mm_set1_epi8(static_cast<char>(value));
    const __m128i set = _mm_set1_epi8(static_cast<char>(orBits));
    for (int k = 0; k < 4; ++k) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        const __m128i same = _mm_cmpeq_epi8(_mm_or_si128(bytes, set), wanted);
        mask |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(same))) << (16 * k);
    }
    return mask;
}

/// As `scalar::widenBytes`, 16 at a time: up to 15 code units after them are written too, from bytes
/// after them that must be readable.
inline void widenBytes(const uint8_t* s, size_t length, uint8_t orBits, char16_t* out)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i set = _mm_set1_epi8(static_cast<char>(orBits));
    for (size_t k = 0; k < length; k += 16) {
        const __m128i bytes = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k)), set);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k + 8), _mm_unpackhi_epi8(bytes, zero));
    }
}

/// As `scalar::countLineBreaks`, 64 bytes at a time. A stretch without CR, that follows no CR, has a line
/// break at each LF: counted first so, and only where a CR shows again with the rule.
inline uint64_t countLineBreaks(const uint8_t* s, size_t n, bool afterCr)
{
    if (n == 0)
        return 0;
    uint64_t lines = s[0] == '\r' || (s[0] == '\n' && !afterCr);
    size_t p = 1; // from here on the byte before is readable
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const auto sum = [](__m128i sums) {
        const __m128i total = _mm_sad_epu8(sums, _mm_setzero_si128());
        return static_cast<uint64_t>(_mm_cvtsi128_si32(total))
            + static_cast<uint64_t>(_mm_cvtsi128_si32(_mm_srli_si128(total, 8)));
    };
    while (n - p >= 64) {
        const size_t from = p;
        // Each byte of the sums counts at most 4 a window: 63 windows stay below 256.
        __m128i sums = _mm_setzero_si128();
        __m128i crs = _mm_setzero_si128();
        for (size_t k = 0; k < 63 && n - p >= 64; ++k, p += 64) {
            for (int j = 0; j < 4; ++j) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + p + 16 * j));
                sums = _mm_sub_epi8(sums, _mm_cmpeq_epi8(bytes, lf));
                crs = _mm_or_si128(crs, _mm_cmpeq_epi8(bytes, cr));
            }
        }
        // An LF at the stretch's start may follow a CR just before it.
        if (_mm_movemask_epi8(crs) == 0 && s[from - 1] != '\r') {
            lines += sum(sums);
            continue;
        }
        // At most 252 steps of 16 bytes: each byte of the sums stays below 256.
        sums = _mm_setzero_si128();
        for (size_t q = from; q < p; q += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + q));
            const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + q - 1));
            const __m128i breaks = _mm_or_si128(_mm_cmpeq_epi8(bytes, cr),
                _mm_andnot_si128(_mm_cmpeq_epi8(before, cr), _mm_cmpeq_epi8(bytes, lf)));
            sums = _mm_sub_epi8(sums, breaks);
        }
        lines += sum(sums);
    }
    return lines + scalar::countLineBreaks(s + p, n - p, s[p - 1] == '\r');
}

/// As `scalar::windowsWithout`, a window tested with one mask.
inline size_t windowsWithout(const uint8_t* s, size_t n, uint8_t value, uint8_t orBits)
{
    const __m128i wanted = _mm_set1_epi8(static_cast<char>(value));
    const __m128i set = _mm_set1_epi8(static_cast<char>(orBits));
    const auto same = [&](const uint8_t* p) {
        return _mm_cmpeq_epi8(
            _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), set), wanted);
    };
    size_t at = 0;
    for (; n - at >= kMaskWindow; at += kMaskWindow) {
        const uint8_t* const p = s + at;
        const __m128i any
            = _mm_or_si128(_mm_or_si128(same(p), same(p + 16)), _mm_or_si128(same(p + 32), same(p + 48)));
        if (_mm_movemask_epi8(any) != 0)
            break;
    }
    return at;
}

inline size_t asciiWindows(const uint8_t* s, size_t n)
{
    const auto load = [](const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    size_t at = 0;
    for (; n - at >= kMaskWindow; at += kMaskWindow) {
        const uint8_t* const p = s + at;
        const __m128i any
            = _mm_or_si128(_mm_or_si128(load(p), load(p + 16)), _mm_or_si128(load(p + 32), load(p + 48)));
        if (_mm_movemask_epi8(any) != 0)
            break;
    }
    return at;
}

} // namespace sse2
namespace fastest = sse2;
#else
namespace fastest = scalar;
#endif

#if defined(__x86_64__)
#define ORVALIS_AVX2_SCANS 1
// The scans over whole stretches once more, 32 bytes at a time, for the processors that have AVX2;
// chosen when the program runs (`hasAvx2`).
namespace avx2 {
uint64_t countLineBreaks(const uint8_t* s, size_t n, bool afterCr);
size_t windowsWithout(const uint8_t* s, size_t n, uint8_t value, uint8_t orBits);
size_t asciiWindows(const uint8_t* s, size_t n);
} // namespace avx2

/// True when the processor has AVX2 (asked once).
inline bool hasAvx2() noexcept
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

template <bool kLines> ByteMasks classifyBytes(const uint8_t* p)
{
    return fastest::classifyBytes<kLines>(p);
}

inline uint64_t bytesEqual(const uint8_t* p, uint8_t value, uint8_t orBits)
{
    return fastest::bytesEqual(p, value, orBits);
}

/// Reads and may write as `sse2::widenBytes` does, wherever it runs.
inline void widenBytes(const uint8_t* s, size_t length, uint8_t orBits, char16_t* out)
{
    fastest::widenBytes(s, length, orBits, out);
}

inline uint64_t countLineBreaks(const uint8_t* s, size_t n, bool afterCr)
{
#if defined(ORVALIS_AVX2_SCANS)
    if (hasAvx2())
        return avx2::countLineBreaks(s, n, afterCr);
#endif
    return fastest::countLineBreaks(s, n, afterCr);
}

inline size_t windowsWithout(const uint8_t* s, size_t n, uint8_t value, uint8_t orBits)
{
#if defined(ORVALIS_AVX2_SCANS)
    if (hasAvx2())
        return avx2::windowsWithout(s, n, value, orBits);
#endif
    return fastest::windowsWithout(s, n, value, orBits);
}

inline size_t asciiWindows(const uint8_t* s, size_t n)
{
#if defined(ORVALIS_AVX2_SCANS)
    if (hasAvx2())
        return avx2::asciiWindows(s, n);
#endif
    return fastest::asciiWindows(s, n);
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
