#include <gtest/gtest.h>

#include "analysis/text/casefold.h"

namespace orvalis {
namespace {

TEST(FoldCase, SimpleLowercaseOfOneCodeUnit)
{
    const struct
    {
        char16_t in, out;
    } cases[] = {
        { u'A', u'a' },
        { u'Z', u'z' },
        { u'a', u'a' },
        { u'1', u'1' },
        { u'I', u'i' }, // the same for Turkish text: no dotless i
        { 0x0130, u'i' }, // capital I with dot above: simple mapping, one code unit
        { 0x00C9, 0x00E9 }, // É
        { 0x0531, 0x0561 }, // Armenian capital ayb
        { 0x0410, 0x0430 }, // Cyrillic А
        { 0x0490, 0x0491 }, // Ukrainian Ґ
        { 0x0391, 0x03B1 }, // Greek Alpha
        { 0x03A3, 0x03C3 }, // Sigma: no final form in a simple mapping
        { 0x1E9E, 0x00DF }, // capital sharp s
        { 0x2126, 0x03C9 }, // Ohm sign
        { 0x212A, u'k' }, // Kelvin sign
        { 0x00DF, 0x00DF }, // ß has no simple lowercase change
        { 0x0627, 0x0627 }, // Arabic alef: no case
        { 0xD801, 0xD801 }, // lead surrogate of Deseret capitals, unchanged alone
        { 0xDC00, 0xDC00 }, // a trail surrogate
        { 0xFFFF, 0xFFFF },
    };
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<unsigned>(foldCase(c.in)), static_cast<unsigned>(c.out))
            << std::hex << static_cast<unsigned>(c.in);
}

TEST(FoldCase, WholeTextKeepsLengthAndSupplementaryCharacters)
{
    // A Deseret capital (U+10400) stays as its two code units: only single code units are mapped.
    std::u16string text = u"Hello, HELLO \U00010400 \u0130stanbul";
    foldCase(text);
    EXPECT_EQ(text, u"hello, hello \U00010400 istanbul");
}

} // namespace
} // namespace orvalis
