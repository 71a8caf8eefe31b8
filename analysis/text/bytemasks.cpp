// The AVX2 twins of the scans of bytemasks.h, compiled for AVX2 whatever the build's own target, and
// called only where the processor has it.
#include "analysis/text/bytemasks.h"

#if defined(ORVALIS_AVX2_SCANS)
#include <immintrin.h>

// Every function here is compiled for AVX2 (the attribute, which both GCC and Clang take).
#define ORVALIS_FOR_AVX2 __attribute__((target("avx2")))

namespace orvalis::avx2 {

namespace {

ORVALIS_FOR_AVX2 inline __m256i load(const uint8_t* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

/// The sum of the 32 bytes of `sums`.
ORVALIS_FOR_AVX2 inline uint64_t sumBytes(__m256i sums)
{
    const __m256i total = _mm256_sad_epu8(sums, _mm256_setzero_si256());
    return static_cast<uint64_t>(_mm256_extract_epi64(total, 0) + _mm256_extract_epi64(total, 1)
        + _mm256_extract_epi64(total, 2) + _mm256_extract_epi64(total, 3));
}

} // namespace

ORVALIS_FOR_AVX2 uint64_t countLineBreaks(const uint8_t* s, size_t n, bool afterCr)
{
    if (n == 0)
        return 0;
    uint64_t lines = s[0] == '\r' || (s[0] == '\n' && !afterCr);
    size_t p = 1; // from here on the byte before is readable
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i lf = _mm256_set1_epi8('\n');
    while (n - p >= 64) {
        const size_t from = p;
        // Each byte of the sums counts at most 2 a window: 127 windows stay below 256.
        __m256i sums = _mm256_setzero_si256();
        __m256i crs = _mm256_setzero_si256();
        for (size_t k = 0; k < 127 && n - p >= 64; ++k, p += 64) {
            const __m256i a = load(s + p);
            const __m256i b = load(s + p + 32);
            sums = _mm256_sub_epi8(sums, _mm256_cmpeq_epi8(a, lf));
            sums = _mm256_sub_epi8(sums, _mm256_cmpeq_epi8(b, lf));
            crs = _mm256_or_si256(crs, _mm256_or_si256(_mm256_cmpeq_epi8(a, cr), _mm256_cmpeq_epi8(b, cr)));
        }
        // An LF at the stretch's start may follow a CR just before it.
        if (_mm256_movemask_epi8(crs) == 0 && s[from - 1] != '\r') {
            lines += sumBytes(sums);
            continue;
        }
        // Each step of 32 bytes adds at most 1 to a byte of the sums: 254 steps.
        sums = _mm256_setzero_si256();
        for (size_t q = from; q < p; q += 32) {
            const __m256i bytes = load(s + q);
            const __m256i before = load(s + q - 1);
            const __m256i breaks = _mm256_or_si256(_mm256_cmpeq_epi8(bytes, cr),
                _mm256_andnot_si256(_mm256_cmpeq_epi8(before, cr), _mm256_cmpeq_epi8(bytes, lf)));
            sums = _mm256_sub_epi8(sums, breaks);
        }
        lines += sumBytes(sums);
    }
    return lines + scalar::countLineBreaks(s + p, n - p, s[p - 1] == '\r');
}

ORVALIS_FOR_AVX2 size_t windowsWithout(const uint8_t* s, size_t n, uint8_t value, uint8_t orBits)
{
    const __m256i wanted = _mm256_set1_epi8(static_cast<char>(value));
    const __m256i set = _mm256_set1_epi8(static_cast<char>(orBits));
    size_t at = 0;
    for (; n - at >= kMaskWindow; at += kMaskWindow) {
        const __m256i a = _mm256_cmpeq_epi8(_mm256_or_si256(load(s + at), set), wanted);
        const __m256i b = _mm256_cmpeq_epi8(_mm256_or_si256(load(s + at + 32), set), wanted);
        if (_mm256_movemask_epi8(_mm256_or_si256(a, b)) != 0)
            break;
    }
    return at;
}

ORVALIS_FOR_AVX2 size_t asciiWindows(const uint8_t* s, size_t n)
{
    size_t at = 0;
    for (; n - at >= kMaskWindow; at += kMaskWindow)
        if (_mm256_movemask_epi8(_mm256_or_si256(load(s + at), load(s + at + 32))) != 0)
            break;
    return at;
}

} // namespace orvalis::avx2

#undef ORVALIS_FOR_AVX2
#endif
