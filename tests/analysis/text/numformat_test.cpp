/*
 * Checks how doubles and counts are written as text and how text is read back as reals and 32-bit
 * integers. Tables of hand-picked cases pin the accepted forms, the rounding and the limits.
 * Random doubles are then formatted twice, by formatGeneral and by the slow referenceFormat, and
 * the two texts must agree. A last link feeds formatGeneral's output to parseReal and formats the
 * result again, so a change to the rounding or to the range of either side can break the other's
 * tests.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "analysis/text/numformat.h"
#include "analysis/text/utf.h"

namespace orvalis {
namespace {

// UTF-8 lets the results be compared with plain char literals and printed readably when a check
// fails.
std::string narrow(const std::u16string& s)
{
    return toUtf8(s);
}

// The text is written with a full stop as decimal separator, so a table of these is run with u'.'.
struct FormatCase
{
    double value;
    const char* text;
};

// At most 15 significant digits are kept, and the size after rounding picks the form: fixed from
// 0.0001 up to below 1E15, scientific outside. So 1e14 + 0.25 loses its fraction, and
// 1234567890123456 becomes 1.23456789012346E15. Negative zero and a NaN with its sign bit set are
// written without a sign.
TEST(FormatGeneral, FixedAndScientificForms)
{
    const FormatCase cases[] = {
        { 2.5, "2.5" },
        { 0.0001, "0.0001" },
        { 0.00001, "1E-5" },
        { 0.00012345, "0.00012345" },
        { 0.000099999, "9.9999E-5" },
        { 1e15, "1E15" },
        { 999999999999999.0, "999999999999999" },
        { 123456789012345.0, "123456789012345" },
        { 1234567890123456.0, "1.23456789012346E15" },
        { 1e16, "1E16" },
        { 1.5e300, "1.5E300" },
        { 1e-300, "1E-300" },
        { 5e-324, "4.94065645841247E-324" },
        { std::numeric_limits<double>::max(), "1.79769313486232E308" },
        { 800.0 / 750.0, "1.06666666666667" },
        { 600.0 / 650.0, "0.923076923076923" },
        { 2.0, "2" },
        { 0.1, "0.1" },
        { 1.0 / 3.0, "0.333333333333333" },
        { 2.0 / 3.0, "0.666666666666667" },
        { 100.25, "100.25" },
        { 1e14 + 0.25, "100000000000000" },
        { 12345.678, "12345.678" },
        { 0.5e-3, "0.0005" },
        { 4294967295.0, "4294967295" },
        { 0.0, "0" },
        { -0.0, "0" },
        { -2.5, "-2.5" },
        { -0.00001, "-1E-5" },
        { -4294967295.0, "-4294967295" },
        { std::numeric_limits<double>::infinity(), "INF" },
        { -std::numeric_limits<double>::infinity(), "-INF" },
        { std::numeric_limits<double>::quiet_NaN(), "NAN" },
        { -std::numeric_limits<double>::quiet_NaN(), "NAN" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(narrow(formatGeneral(c.value, u'.')), c.text) << c.value;
}

// Rounding comes before the choice of form, so a carry can move a value across the border:
// 999999999999999.5 turns scientific as 1E15, and 9.9999999999999995e-5 turns fixed as 0.0001.
TEST(FormatGeneral, SixteenthDigitRoundsHalfUpOnTheExactValue)
{
    const FormatCase cases[] = {
        // an exact tie rounds up (round-half-even would give 100000000000000)
        { 100000000000000.5, "100000000000001" },
        { 100000000000001.5, "100000000000002" },
        // exact value 1.000020613874954999999999992724…: a 4 followed by ten nines does not round up,
        // although its 17-digit and its shortest forms both end in 5
        { 0x1.000159d7eb34ep+0, "1.00002061387495" },
        // carries into a new leading digit
        { 999999999999999.5, "1E15" },
        { 9.999999999999996, "10" },
        { 0.9999999999999996, "1" }, // exact value 0.99999999999999955591…
        // the literal 9.999999999999995 is the double 9.99999999999999467…: its 16th digit is a 4
        { 9.999999999999995, "9.99999999999999" },
        { 0.9999999999999994, "0.999999999999999" },
        { 99999.99999999999, "100000" },
        { 9.9999999999999995e-5, "0.0001" },
        { 9.999999999999996e20, "1E21" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(narrow(formatGeneral(c.value, u'.')), c.text) << c.value;
}

// Only the decimal separator changes with the parameter. Digits are not grouped, and the separator
// may lie outside ASCII, as U+066B does here.
TEST(FormatGeneral, DecimalSeparatorIsAParameter)
{
    EXPECT_EQ(formatGeneral(2.5, u','), u"2,5");
    EXPECT_EQ(formatGeneral(0.0001, u','), u"0,0001");
    EXPECT_EQ(formatGeneral(1.25e-7, u','), u"1,25E-7");
    EXPECT_EQ(formatGeneral(-1234.5, u'\u066B'), u"-1234\u066B5");
    EXPECT_EQ(formatGeneral(1000000.0, u','), u"1000000");
}

// 4294967295 is the largest 32-bit unsigned value. Its ten digits fit within the 15 of the general
// format, so both functions must write it alike.
TEST(FormatCount, PlainDigits)
{
    EXPECT_EQ(formatCount(0), u"0");
    EXPECT_EQ(formatCount(7), u"7");
    EXPECT_EQ(formatCount(4294967295u), u"4294967295");
    EXPECT_EQ(formatGeneral(4294967295.0, u','), formatCount(4294967295u));
}

// A slow, obviously exact form: the full decimal expansion, rounded half up by hand.
std::string referenceFormat(double value)
{
    // Negative zero also compares equal to 0 and so loses its sign here. Zero has to leave early
    // because it has no leading nonzero digit to scale by. Infinities and NaN must not be passed
    // in, as their text has no exponent to find below.
    if (value == 0)
        return "0";
    std::string sign = value < 0 ? "-" : "";
    // The longest text needs 773 characters: one digit, the point, 766 decimals and an exponent
    // such as e-324.
    std::array<char, 800> buf;
    // One digit and 766 decimals make 767 significant digits, the most a finite double can have,
    // so the expansion is exact. With fewer digits to_chars would round first, and a 4 followed by
    // nines could arrive as a 5 and be rounded up a second time.
    auto r = std::to_chars(
        buf.data(), buf.data() + buf.size(), std::fabs(value), std::chars_format::scientific, 766);
    std::string s(buf.data(), r.ptr);
    const size_t e = s.find('e');
    int exp10 = std::stoi(s.substr(e + 1));
    // Joins the digit before the point to the decimals, leaving out the point at index 1, so that
    // digits[k] is the significant digit k + 1.
    std::string digits = s.substr(0, 1) + s.substr(2, e - 2);
    std::string kept = digits.substr(0, 15);
    // Index 15 is the 16th digit. As the digits are exact, this one alone decides half up: 5 or
    // more means that at least half a unit is cut off.
    if (digits[15] >= '5') {
        int i = 14;
        // Nines pass the carry to the left as zeros, until a smaller digit can take it.
        while (i >= 0 && kept[i] == '9')
            kept[i--] = '0';
        // All 15 digits were nines. For 999999999999999.5, kept is now 15 zeros; it becomes 1 and
        // 14 zeros, and exp10 goes from 14 to 15.
        if (i < 0) {
            kept = "1" + kept.substr(0, 14);
            ++exp10;
        } else {
            ++kept[i];
        }
    }
    // Trailing zeros are not written, but one digit must stay for the forms below.
    while (kept.size() > 1 && kept.back() == '0')
        kept.pop_back();
    // E counts the digits before the decimal point, and is zero or negative when the value is
    // below 0.1 or has no whole part: 100.25 gives 3, 0.0001 gives -3.
    const int E = exp10 + 1;
    const int n = static_cast<int>(kept.size());
    if (E >= -3 && E <= 15) {
        // For 0.0001, E is -3: "0.", three zeros, then the kept "1".
        if (E <= 0)
            return sign + "0." + std::string(-E, '0') + kept;
        // Zeros stripped above are put back when they stand before the point: 1000000 has kept "1"
        // and E = 7, so six zeros follow. For 100.25, kept "10025" splits after three digits.
        std::string out = kept.substr(0, std::min(n, E)) + std::string(std::max(0, E - n), '0');
        if (n > E)
            out += "." + kept.substr(E);
        return sign + out;
    }
    std::string out = kept.substr(0, 1);
    if (n > 1)
        out += "." + kept.substr(1);
    // E - 1 is the decimal exponent again, written without a plus sign or leading zeros, as in
    // 1E15 and 1E-5.
    return sign + out + "E" + std::to_string(E - 1);
}

TEST(FormatGeneral, AgreesWithTheExactExpansionOnRandomValues)
{
    // A fixed seed makes the engine give the same sequence in each run, so a failure can be
    // repeated.
    std::mt19937_64 random(20240601);
    std::uniform_int_distribution<int> exponent(-340, 320);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    int checked = 0;
    for (int k = 0; k < 200000; ++k) {
        double v;
        switch (k % 4) {
        case 0:
            v = std::bit_cast<double>(random());
            break; // any bit pattern
        case 1:
            // The division is between integers, so the powers run from -17 to 16 and cover both
            // borders between fixed and scientific form.
            v = mantissa(random) * std::pow(10.0, exponent(random) / 20);
            break; // near the fixed range
        case 2:
            v = static_cast<double>(random() % 2000000) / static_cast<double>(1 + random() % 1000);
            break;
        default:
            v = std::nextafter(std::round(mantissa(random) * 1e15) / 1e15 + 5e-16, 0.0);
            break;
        }
        // Raw bit patterns can be infinities or NaN, which referenceFormat can't take; the table
        // of fixed cases covers them.
        if (!std::isfinite(v))
            continue;
        // The hexadecimal form names the exact double, which a rounded decimal could not.
        ASSERT_EQ(narrow(formatGeneral(v, u'.')), referenceFormat(v)) << std::hexfloat << v;
        ++checked;
    }
    // Guards against a test that passes by skipping. Only the raw bit patterns can be dropped,
    // about 1 in 2048 of 50000, so nearly 200000 values should be checked.
    EXPECT_GT(checked, 190000);
}

struct RealCase
{
    const char16_t* text;
    std::optional<double> value;
};

// The whole text must be one number, with spaces allowed on both sides and digits required on both
// sides of the separator and after the exponent mark.
TEST(ParseReal, AcceptedAndRejectedForms)
{
    // clang-format off
    const RealCase cases[] = {
        { u"95", 95.0 },
        { u"  95  ", 95.0 },
        { u"+95", 95.0 },
        { u"-5", -5.0 },
        { u"97.5", 97.5 },
        { u"0097.50", 97.5 },
        { u"1e2", 100.0 },
        { u"1E+2", 100.0 },
        { u"25E-1", 2.5 },
        { u" -1.5e-3 ", -0.0015 },
        { u"0", 0.0 },
        { u"0.1", 0.1 },
        { u"123456789012345678901234567890", 123456789012345678901234567890.0 },
        { u"0e99999999999999999999", 0.0 },
        { u"1E-400", 0.0 },                    // too small for a double: zero
        { u"1E400", std::nullopt },            // too large for a double
        { u"1e99999999999999999999", std::nullopt },
        { u"1E309", std::nullopt },
        { u"1.79769313486233E308", std::nullopt },
        { u"1.797693134862321E308", std::nullopt },
        // up to the largest double as the general format writes it: the largest double
        { u"1.79769313486232E308", std::numeric_limits<double>::max() },
        { u"1.7976931348623159E308", std::numeric_limits<double>::max() },
        { u"-179769313486232000E291", -std::numeric_limits<double>::max() },
        { u"", std::nullopt },
        { u"   ", std::nullopt },
        { u"abc", std::nullopt },
        { u"95%", std::nullopt },
        { u"95 %", std::nullopt },
        { u"9 5", std::nullopt },
        { u"1,000", std::nullopt },            // no thousands separators
        { u".", std::nullopt },
        { u".5", std::nullopt },
        { u"1.", std::nullopt },
        { u"-", std::nullopt },
        { u"+-1", std::nullopt },
        { u"1e", std::nullopt },
        { u"1e+", std::nullopt },
        { u"e5", std::nullopt },
        { u"1.5.2", std::nullopt },
        { u"\t95", std::nullopt },             // only U+0020 counts as a space
        { u"95\t", std::nullopt },
        { u"\u00a095", std::nullopt },
        { u"0x10", std::nullopt },
        { u"inf", std::nullopt },
        { u"INF", std::nullopt },
        { u"nan", std::nullopt },
        { u"\uff19\uff15", std::nullopt },     // full-width digits
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto parsed = parseReal(c.text, u'.');
        EXPECT_EQ(parsed, c.value) << narrow(c.text);
    }
    // The table can't show this, since -0.0 == 0.0. The parser keeps the sign that formatGeneral
    // drops.
    EXPECT_TRUE(std::signbit(*parseReal(u"-0", u'.')));
}

// A number too large for a double is still a number (the confidence level calls it out of range),
// while the results file's Load takes it for no number at all, as parseReal says.
TEST(ParseReal, TellsTooLargeFromNotANumber)
{
    // An overflow is reported with an infinity of the number's sign, and a text that is no number
    // with 0. In 1E400x the stray letter outweighs the overflow.
    struct Case
    {
        const char16_t* text;
        RealReading::Kind kind;
        double value;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        { u"1E400", RealReading::TooLarge, inf },
        { u" -1.8e308 ", RealReading::TooLarge, -inf },
        { u"1e99999999999999999999", RealReading::TooLarge, inf },
        { u"1.79769313486232E308", RealReading::Number, std::numeric_limits<double>::max() },
        { u"1E-400", RealReading::Number, 0.0 },
        { u"1E400x", RealReading::NotANumber, 0.0 },
        { u"inf", RealReading::NotANumber, 0.0 },
    };
    for (const auto& c : cases) {
        const RealReading reading = readReal(c.text, u'.');
        EXPECT_EQ(reading.kind, c.kind) << narrow(c.text);
        EXPECT_EQ(reading.value, c.value) << narrow(c.text);
    }
}

// The given separator replaces the full stop and is not accepted beside it.
TEST(ParseReal, CommaSeparator)
{
    EXPECT_EQ(parseReal(u"97,5", u','), 97.5);
    EXPECT_EQ(parseReal(u" -2,5E1 ", u','), -25.0);
    EXPECT_EQ(parseReal(u"95", u','), 95.0);
    EXPECT_EQ(parseReal(u"97.5", u','), std::nullopt);
    EXPECT_EQ(parseReal(u"97,5", u'.'), std::nullopt);
}

TEST(ParseReal, ReadsBackWhatTheGeneralFormatWrites)
{
    const double values[] = { 2.5, 0.0001, 1e-5, 1e15, 800.0 / 750.0, 600.0 / 650.0, -3.25e-200,
        std::numeric_limits<double>::max(), 5e-324 };
    for (double v : values) {
        const auto text = formatGeneral(v, u',');
        const auto back = parseReal(text, u',');
        ASSERT_TRUE(back.has_value()) << narrow(text);
        // The texts are compared, not the doubles, because 15 digits don't always identify a
        // double: 800.0 / 750.0 comes back from 1.06666666666667 as a neighbouring value. The
        // largest double is written rounded up, above itself, and reads back only because
        // parseReal accepts that text.
        EXPECT_EQ(narrow(formatGeneral(*back, u',')), narrow(text));
    }
}

struct IntegerCase
{
    const char16_t* text;
    std::optional<int32_t> value;
};

// Leading spaces are accepted but trailing ones are not, unlike in parseReal. Hexadecimal takes
// the prefix $, x or 0x and no sign, and must fit the positive range, so $80000000 is refused
// instead of wrapping to the minimum, which only decimal -2147483648 can give.
TEST(ParseInteger, AcceptedAndRejectedForms)
{
    // clang-format off
    const IntegerCase cases[] = {
        { u"8", 8 },
        { u" 8", 8 },
        { u"   42", 42 },
        { u"+7", 7 },
        { u"-3", -3 },
        { u"0", 0 },
        { u"-0", 0 },
        { u"007", 7 },
        { u"$1F", 31 },
        { u"$1f", 31 },
        { u"x1F", 31 },
        { u"X1f", 31 },
        { u"0x10", 16 },
        { u"0X10", 16 },
        { u" $ff", 255 },
        { u"0x0010", 16 },
        { u"$7FFFFFFF", 2147483647 },
        { u"2147483647", 2147483647 },
        { u"00000000000002147483647", 2147483647 }, // leading zeros, any number of them
        { u"-2147483648", std::numeric_limits<int32_t>::min() },
        { u"", std::nullopt },
        { u"   ", std::nullopt },
        { u"abc", std::nullopt },
        { u"8 ", std::nullopt },
        { u"8\tx", std::nullopt },
        { u"\t8", std::nullopt },
        { u"8a", std::nullopt },
        { u"$", std::nullopt },
        { u"x", std::nullopt },
        { u"X", std::nullopt },
        { u"0x", std::nullopt },
        { u"+", std::nullopt },
        { u"-", std::nullopt },
        { u"+-1", std::nullopt },
        { u"--1", std::nullopt },
        { u"-$1F", std::nullopt },              // a sign is followed by decimal digits only
        { u"-0x10", std::nullopt },
        { u"+x10", std::nullopt },
        { u"$-1", std::nullopt },
        { u"$G", std::nullopt },
        { u"1F", std::nullopt },
        { u"1.0", std::nullopt },
        { u"1e3", std::nullopt },
        { u"2147483648", std::nullopt },
        { u"12345678901", std::nullopt },
        { u"99999999999", std::nullopt },
        { u"4294967297", std::nullopt },        // would wrap to 1 in 32 bits
        { u"-2147483649", std::nullopt },
        { u"$80000000", std::nullopt },
        { u"$FFFFFFFF", std::nullopt },
        { u"0x100000000", std::nullopt },
        { u"\uff18", std::nullopt },            // a full-width digit
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(parseInteger(c.text), c.value) << narrow(c.text);
}

} // namespace
} // namespace orvalis
