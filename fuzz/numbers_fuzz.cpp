// The integer and real text forms, and the general number format of what they accept.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "analysis/numformat.h"

using namespace orvalis;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::u16string text;
    for (size_t i = 0; i + 1 < size; i += 2)
        text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    (void)parseInteger(text);
    for (char16_t separator : { u'.', u',' }) {
        if (auto value = parseReal(text, separator)) {
            const std::u16string written = formatGeneral(*value, separator);
            if (std::isfinite(*value)) {
                // What the format writes, the real form reads back, and writes again the same.
                auto again = parseReal(written, separator);
                if (!again || formatGeneral(*again, separator) != written)
                    std::abort();
            }
        }
    }
    if (size >= sizeof(double)) {
        double value;
        std::memcpy(&value, data, sizeof value);
        (void)formatGeneral(value, u'.');
    }
    return 0;
}
