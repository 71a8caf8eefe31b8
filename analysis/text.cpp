/*
 * Converts between UTF-16 and UTF-8 one code point at a time; ill-formed input becomes U+FFFD
 * instead of stopping the conversion.
 */
#include "text.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace orvalis {

std::string toUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    const int32_t length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U16_NEXT(text.data(), i, length, c);
        // U16_NEXT returns an unpaired surrogate as it is, and U8_APPEND_UNSAFE would encode it
        // unchecked.
        if (U_IS_SURROGATE(c))
            c = 0xFFFD;
        char buffer[4];
        int32_t n = 0;
        U8_APPEND_UNSAFE(buffer, n, c);
        out.append(buffer, static_cast<size_t>(n));
    }
    return out;
}

std::u16string fromUtf8(std::string_view text)
{
    std::u16string out;
    // UTF-8 never has fewer bytes than UTF-16 has code units, so this is enough room.
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT_OR_FFFD(bytes, i, length, c);
        if (U_IS_BMP(c)) {
            out.push_back(static_cast<char16_t>(c));
        } else {
            out.push_back(static_cast<char16_t>(U16_LEAD(c)));
            out.push_back(static_cast<char16_t>(U16_TRAIL(c)));
        }
    }
    return out;
}

} // namespace orvalis
