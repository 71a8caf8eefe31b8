/*
 * Converts between UTF-16 and UTF-8 in both directions, replacing malformed input with U+FFFD
 * instead of failing. Each direction writes through a raw pointer into space sized beforehand for
 * the worst case, then cuts the result to the length really written.
 */
#include "analysis/text/utf.h"

#include <algorithm>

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
    // Three bytes per unit is the worst case: U+20AC is one unit and takes three, while a
    // surrogate pair is two units and takes four of its six. The unchecked append below relies on
    // this room.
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
        // U16_NEXT hands back an unpaired surrogate as it is, and UTF-8 cannot encode one.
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
    std::u16string out(text.size(), u'\0');
    out.resize(fromUtf8(text, out.data()));
    return out;
}

size_t fromUtf8(std::string_view text, char16_t* out)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const size_t size = text.size();
    char16_t* q = out;
    for (size_t i = 0; i < size;) {
        if (bytes[i] < 0x80) {
            *q++ = bytes[i++];
            continue;
        }
        // A sequence is at most 4 bytes: ICU's length stays within int32_t however long the text.
        const auto length = static_cast<int32_t>(std::min<size_t>(size - i, 4));
        int32_t used = 0;
        UChar32 c;
        // Consumes at least one byte even when malformed, so the loop always advances.
        U8_NEXT_OR_FFFD(bytes + i, used, length, c);
        i += static_cast<size_t>(used);
        if (U_IS_BMP(c)) {
            *q++ = static_cast<char16_t>(c);
        } else {
            *q++ = static_cast<char16_t>(U16_LEAD(c));
            *q++ = static_cast<char16_t>(U16_TRAIL(c));
        }
    }
    return static_cast<size_t>(q - out);
}

} // namespace orvalis
