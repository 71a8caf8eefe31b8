// The pieces the word type hash is built from, shared by the frequency list and the counting table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace orvalis::hashbits {

/// The 128-bit product of `a` and `b`, its halves folded together.
inline uint64_t mix(uint64_t a, uint64_t b) noexcept
{
    __extension__ using U128 = unsigned __int128;
    const U128 r = static_cast<U128>(a) * b;
    return static_cast<uint64_t>(r) ^ static_cast<uint64_t>(r >> 64);
}

constexpr uint64_t kP0 = 0xa0761d6478bd642full;
constexpr uint64_t kP1 = 0xe7037ed1a0b428dbull;
constexpr uint64_t kP2 = 0x8ebc6af09c88c6e3ull;

inline uint64_t load64(const unsigned char* p) noexcept
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

inline uint64_t load32(const unsigned char* p) noexcept
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline uint64_t load16(const unsigned char* p) noexcept
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

inline uint64_t finish(uint64_t a, uint64_t b, uint64_t seed, size_t len) noexcept
{
    return mix(kP2 ^ len, mix(a ^ kP1, b ^ seed));
}

/// The first `n` bytes at p (n even, at most 8), little-endian, zero above.
inline uint64_t loadPartial(const unsigned char* p, size_t n) noexcept
{
    if (n >= 4)
        return load32(p) | load32(p + n - 4) << (8 * (n - 4));
    return n == 2 ? load16(p) : 0;
}

/// Texts of more than 16 bytes: 16 at a time, then the last 16 (overlapping what came before).
inline uint64_t hashLong(const unsigned char* p, size_t len) noexcept
{
    uint64_t seed = kP0 ^ len;
    const unsigned char* q = p;
    for (size_t rest = len; rest > 16; rest -= 16, q += 16)
        seed = mix(load64(q) ^ kP1, load64(q + 8) ^ seed);
    return finish(load64(p + len - 16), load64(p + len - 8), seed, len);
}

// Byte masks for texts of up to 16 bytes, so that a padded text needs no branch on its length.
constexpr uint64_t kLowBytes[9] = { 0, 0xFF, 0xFFFF, 0xFFFFFF, 0xFFFFFFFF, 0xFFFFFFFFFF, 0xFFFFFFFFFFFF,
    0xFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF };

} // namespace orvalis::hashbits
