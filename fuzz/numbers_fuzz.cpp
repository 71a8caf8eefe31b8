// The integer and real text forms, and the general number format of what they accept.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "analysis/text/numformat.h"

using namespace orvalis;

namespace {

// What the format writes of a finite value, the real form reads back, and writes again the same.
void checkWrittenReadsBack(double value, char16_t separator)
{
    const std::u16string written = formatGeneral(value, separator);
    const auto again = parseReal(written, separator);
    if (!again || formatGeneral(*again, separator) != written)
        std::abort();
    // 15 significant digits: off by at most half a unit of the 15th digit (5e-15 of the value) and the
    // rounding of the read; below the smallest normal double the double itself holds fewer digits.
    const double error = std::fabs(*again - value);
    if (error > std::fabs(value) * 5.5e-15 && std::fabs(value) >= 2.2250738585072014e-308)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::u16string text;
    for (size_t i = 0; i + 1 < size; i += 2)
        text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    // The three integer readings agree wherever their ranges meet.
    const auto narrow = parseInteger(text);
    const auto wide = parseInteger64(text);
    const auto stored = parseStoredCount(text);
    if (narrow && (!wide || *wide != *narrow || !stored || *stored != static_cast<uint32_t>(*narrow)))
        std::abort();
    if (wide && *wide >= 0 && (!stored || *stored != static_cast<uint64_t>(*wide)))
        std::abort();
    for (char16_t separator : { u'.', u',' }) {
        if (auto value = parseReal(text, separator)) {
            if (!std::isfinite(*value))
                std::abort(); // the text forms hold no infinity
            checkWrittenReadsBack(*value, separator);
        }
    }
    if (size >= sizeof(double)) {
        double value;
        std::memcpy(&value, data, sizeof value);
        if (std::isfinite(value)) {
            checkWrittenReadsBack(value, u'.');
            checkWrittenReadsBack(value, u',');
        } else {
            (void)formatGeneral(value, u'.');
        }
    }
    if (size >= sizeof(uint64_t)) {
        // Every 64-bit count is written as plain digits, which a results file takes back exactly.
        uint64_t count;
        std::memcpy(&count, data, sizeof count);
        const std::u16string written = formatCount(count);
        if (parseStoredCount(written) != count)
            std::abort();
        if (count < 1'000'000'000'000'000u && formatGeneral(static_cast<double>(count), u'.') != written)
            std::abort();
    }
    if (size >= sizeof(uint32_t)) {
        // Every count is written as plain digits; the integer form takes back those up to 2^31 - 1.
        uint32_t count;
        std::memcpy(&count, data, sizeof count);
        const std::u16string written = formatCount(count);
        if (formatGeneral(count, u'.') != written)
            std::abort();
        const auto again = parseInteger(written);
        if (count <= INT32_MAX ? !again || static_cast<uint32_t>(*again) != count : again.has_value())
            std::abort();
    }
    return 0;
}
