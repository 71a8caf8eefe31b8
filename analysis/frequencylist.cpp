#include "frequencylist.h"

namespace orvalis {

namespace {

inline uint64_t mix(uint64_t a, uint64_t b) noexcept
{
    __extension__ using U128 = unsigned __int128;
    const U128 r = static_cast<U128>(a) * b;
    return static_cast<uint64_t>(r) ^ static_cast<uint64_t>(r >> 64);
}

constexpr uint64_t kP0 = 0xa0761d6478bd642full;
constexpr uint64_t kP1 = 0xe7037ed1a0b428dbull;
constexpr uint64_t kP2 = 0x8ebc6af09c88c6e3ull;

} // namespace

size_t WordTypeHash::operator()(std::u16string_view s) const noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    size_t len = s.size() * sizeof(char16_t);
    uint64_t h = kP0 ^ len;
    while (len >= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        h = mix(h ^ w, kP1);
        p += 8;
        len -= 8;
    }
    uint64_t tail = 0;
    std::memcpy(&tail, p, len);
    return mix(h ^ tail, kP2);
}

uint32_t tokenTotal(const FrequencyList& list)
{
    uint32_t sum = 0;
    for (const auto& entry : list)
        sum += entry.second.H;
    return sum;
}

} // namespace orvalis
