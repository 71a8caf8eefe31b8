/*
 * Checks JePismeno, the word-character test, against a table of inclusive code ranges written out
 * here. The table is walked once: both ends of a range must be accepted, and the code just before
 * and just after it refused unless inRanges finds that neighbour elsewhere in the table. A second
 * test refuses a list of separators by value. Characters inside a range are not tried, so a hole
 * in the middle would go unnoticed.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "analysis/text/wordchars.h"

namespace orvalis {
namespace {

struct Range
{
    unsigned first, last;
};

// Each range of word characters, both ends included.
constexpr Range kWordRanges[] = {
    { 0x0041, 0x005A },
    { 0x0061, 0x007A },
    { 0x008A, 0x008A },
    { 0x008C, 0x008C },
    { 0x008E, 0x008E },
    { 0x009A, 0x009A },
    { 0x009C, 0x009C },
    { 0x009E, 0x009F },
    { 0x00C0, 0x00D6 },
    { 0x00D8, 0x00F6 },
    { 0x00F8, 0x01BF },
    { 0x01C4, 0x02B8 },
    { 0x037B, 0x037D },
    { 0x0384, 0x0481 },
    { 0x048A, 0x052F },
    { 0x0561, 0x0587 },
    { 0x05D0, 0x05EA },
    { 0x05F0, 0x05F1 },
    { 0x0621, 0x065E },
    { 0x066E, 0x066F },
    { 0x0671, 0x0673 },
    { 0x0675, 0x06D3 },
    { 0x06EE, 0x06EF },
    { 0x06FA, 0x06FF },
    { 0x070F, 0x072E },
    { 0x0750, 0x076D },
    { 0x0780, 0x07B1 },
    { 0x07CA, 0x07E4 },
};

bool inRanges(unsigned c)
{
    for (const Range& r : kWordRanges)
        if (c >= r.first && c <= r.last)
            return true;
    return false;
}

std::string hex(unsigned c)
{
    // Sixteen bytes hold the longest result: "U+", eight hex digits of a 32-bit value and the
    // terminating zero make 11.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", c);
    return buffer;
}

TEST(JePismeno, EveryRangeEndAndItsNeighbourOutside)
{
    for (const Range& r : kWordRanges) {
        EXPECT_TRUE(JePismeno(static_cast<char16_t>(r.first))) << hex(r.first);
        EXPECT_TRUE(JePismeno(static_cast<char16_t>(r.last))) << hex(r.last);
        // Without this guard two touching ranges would fail, since the neighbour of one would be a
        // word character of the other. For 0x0041 the neighbour is 0x0040, which no range holds,
        // so it must be refused.
        if (!inRanges(r.first - 1)) {
            EXPECT_FALSE(JePismeno(static_cast<char16_t>(r.first - 1))) << hex(r.first - 1);
        }
        if (!inRanges(r.last + 1)) {
            EXPECT_FALSE(JePismeno(static_cast<char16_t>(r.last + 1))) << hex(r.last + 1);
        }
    }
}

TEST(JePismeno, NamedSeparators)
{
    const char16_t separators[] = {
        u'0', u'9', u'\'', u'-', u' ', u'\t', u'\r', u'\n', 0x00D7, 0x00F7, // digits, punctuation, signs
        0x01C0, 0x01C3, 0x0300, 0x036F, // clicks, combining marks
        0x0531, 0x0556, 0x05B0, 0x05F2, // Armenian capitals, Hebrew point, yod yod
        0x0660, 0x0669, 0x0670, 0x06D4, 0x06D5, 0x06E1, // Arabic-Indic digits, superscript alef, sukun sign
        0x07E5, 0x0915, 0x10D0, 0x0E01, 0x4E2D,
        0x1EBF, // NKo end, Devanagari, Georgian, Thai, CJK, Vietnamese
        0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xFFFF, // surrogates and the last code unit
    };
    for (const char16_t c : separators)
        EXPECT_FALSE(JePismeno(c)) << hex(c);
}

} // namespace
} // namespace orvalis
