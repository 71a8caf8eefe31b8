// UTF-8 to UTF-16 for names and for the hits the window keeps: every malformed sequence one U+FFFD as
// ICU's rule has it, the same whether the text is converted whole or written in place.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include "analysis/text/utf.h"

namespace orvalis {
namespace {

/// The straightforward conversion: ICU's macro over the whole text at once.
std::u16string reference(std::string_view text)
{
    std::u16string out;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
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

TEST(Utf, FromUtf8AsIcuHasIt)
{
    const struct
    {
        std::string bytes;
        std::u16string units;
    } cases[] = {
        { "", u"" }, { "caf\xC3\xA9", u"caf\u00e9" }, { "\xF0\x9F\x98\x80!", u"\U0001F600!" },
        { "\xFF", u"\uFFFD" }, { "a\xC3", u"a\uFFFD" }, // cut at the end
        { "\xE2\x82z", u"\uFFFDz" }, // one U+FFFD for the maximal part of a sequence
        { "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD" }, // an encoded surrogate
        { "\xC0\xAF", u"\uFFFD\uFFFD" }, // overlong
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fromUtf8(c.bytes), c.units);
        EXPECT_EQ(reference(c.bytes), c.units);
    }
    // Random bytes, dense with leads and continuations: in place, in a room of one unit a byte.
    std::mt19937 random(8);
    const uint8_t common[] = { 'a', ' ', 0x80, 0xBF, 0xC2, 0xC3, 0xE0, 0xE2, 0xED, 0xF0, 0xF4, 0xF5, 0xFF };
    for (int i = 0; i < 20000; ++i) {
        std::string bytes(random() % 12, '\0');
        for (char& b : bytes)
            b = static_cast<char>(common[random() % std::size(common)]);
        std::u16string room(bytes.size(), u'\0');
        room.resize(fromUtf8(bytes, room.data()));
        ASSERT_EQ(room, reference(bytes)) << i;
        ASSERT_EQ(fromUtf8(bytes), room) << i;
    }
}

} // namespace
} // namespace orvalis
