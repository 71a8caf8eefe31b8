#include "analysis/text/utf.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace orvalis {

std::string toUtf8(std::u16string_view text)
{
    std::string out;
    appendUtf8(out, text);
    return out;
}

void appendUtf8(std::string& out, std::u16string_view text)
{
    const size_t start = out.size();
    out.resize(start + 3 * text.size());
    char* const begin = out.data() + start;
    char* q = begin;
    const char16_t* p = text.data();
    const char16_t* const end = p + text.size();
    while (p != end) {
        // ASCII, the usual case, a unit at a time without decoding.
        while (p != end && *p < 0x80)
            *q++ = static_cast<char>(*p++);
        if (p == end)
            break;
        int32_t i = 0;
        const int32_t length = static_cast<int32_t>(end - p);
        UChar32 c;
        U16_NEXT(p, i, length, c);
        p += i;
        if (U_IS_SURROGATE(c))
            c = 0xFFFD;
        int32_t n = 0;
        U8_APPEND_UNSAFE(q, n, c);
        q += n;
    }
    out.resize(start + static_cast<size_t>(q - begin));
}

std::u16string fromUtf8(std::string_view text)
{
    std::u16string out;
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
