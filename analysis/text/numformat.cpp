#include "analysis/text/numformat.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace orvalis {

namespace {

constexpr int kDigits = 15;

// Widens ASCII digits into the output.
std::u16string widen(const char* first, const char* last)
{
    return std::u16string(first, last);
}

// The exact decimal expansion of a double has at most 767 significant digits.
constexpr int kExactPrecision = 766;

// Returns whether the 16th significant digit of the exact value of `a` is 5 or more, when the
// correctly rounded 17-digit form showed "50" there (a carry from a 4 followed by nines may hide).
bool sixteenthDigitRoundsUp(double a)
{
    std::array<char, kExactPrecision + 16> exact;
    std::to_chars(
        exact.data(), exact.data() + exact.size(), a, std::chars_format::scientific, kExactPrecision);
    // "d.ddd…": the 16th significant digit stands at index 16.
    return exact[16] >= '5';
}

// Whether a mantissa ("123.45e6" form, checked already) at decimal magnitude `magnitude` lies at or
// below 1.79769313486232E308, the 15-digit form of the largest double.
bool writtenFormOfMaximum(std::string_view ascii, int64_t magnitude)
{
    if (magnitude != 309)
        return false;
    std::string significant;
    for (char ch : ascii.substr(0, ascii.find('e'))) {
        if (ch == '.' || (ch == '0' && significant.empty()))
            continue;
        significant.push_back(ch);
    }
    while (!significant.empty() && significant.back() == '0')
        significant.pop_back();
    // Digit strings of the same magnitude without trailing zeros compare as their values do.
    return significant <= "179769313486232";
}

} // namespace

std::u16string formatGeneral(double value, char16_t decimalSeparator)
{
    if (std::isnan(value))
        return u"NAN";
    if (value == 0)
        return u"0";
    const bool negative = std::signbit(value);
    const double a = std::fabs(value);
    if (std::isinf(a))
        return negative ? u"-INF" : u"INF";

    std::array<char16_t, 40> out;
    size_t len = 0;
    if (negative)
        out[len++] = u'-';

    // Whole numbers below 10^15 have at most 15 digits and are written as they are.
    if (a < 1e15 && a == std::floor(a)) {
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, static_cast<uint64_t>(a));
        for (const char* p = buf; p != r.ptr; ++p)
            out[len++] = static_cast<char16_t>(*p);
        return std::u16string(out.data(), len);
    }

    // 17 correctly rounded significant digits: "d.dddddddddddddddde±XX". The 16th digit equals the
    // exact value's unless rounding at the 17th carried into it, which shows as a 0 at the 17th.
    char sci[40];
    const auto r = std::to_chars(sci, sci + sizeof sci, a, std::chars_format::scientific, 16);
    char digits[kDigits + 2];
    digits[0] = sci[0];
    for (int i = 1; i < 17; ++i)
        digits[i] = sci[i + 1];
    int exp10 = 0;
    std::from_chars(sci + 19 + (sci[19] == '+' ? 1 : 0), r.ptr, exp10);

    bool up = digits[15] >= '5';
    if (digits[15] == '5' && digits[16] == '0')
        up = sixteenthDigitRoundsUp(a);

    int n = kDigits;
    if (up) {
        int i = kDigits - 1;
        while (i >= 0 && digits[i] == '9') {
            digits[i] = '0';
            --i;
        }
        if (i >= 0) {
            ++digits[i];
        } else {
            digits[0] = '1';
            for (int k = 1; k < kDigits; ++k)
                digits[k] = '0';
            ++exp10;
        }
    }
    while (n > 1 && digits[n - 1] == '0')
        --n;

    // value = 0.d1d2…dn × 10^E
    const int E = exp10 + 1;
    if (E >= -3 && E <= 15) {
        if (E <= 0) {
            out[len++] = u'0';
            out[len++] = decimalSeparator;
            for (int k = 0; k < -E; ++k)
                out[len++] = u'0';
            for (int k = 0; k < n; ++k)
                out[len++] = static_cast<char16_t>(digits[k]);
        } else {
            for (int k = 0; k < E; ++k)
                out[len++] = k < n ? static_cast<char16_t>(digits[k]) : u'0';
            if (n > E) {
                out[len++] = decimalSeparator;
                for (int k = E; k < n; ++k)
                    out[len++] = static_cast<char16_t>(digits[k]);
            }
        }
    } else {
        out[len++] = static_cast<char16_t>(digits[0]);
        if (n > 1) {
            out[len++] = decimalSeparator;
            for (int k = 1; k < n; ++k)
                out[len++] = static_cast<char16_t>(digits[k]);
        }
        out[len++] = u'E';
        const int shown = E - 1;
        if (shown < 0)
            out[len++] = u'-';
        char buf[8];
        auto er = std::to_chars(buf, buf + sizeof buf, shown < 0 ? -shown : shown);
        for (const char* p = buf; p != er.ptr; ++p)
            out[len++] = static_cast<char16_t>(*p);
    }
    return std::u16string(out.data(), len);
}

std::u16string formatCount(uint64_t value)
{
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return widen(buf, r.ptr);
}

std::optional<double> parseReal(std::u16string_view text, char16_t decimalSeparator)
{
    const RealReading reading = readReal(text, decimalSeparator);
    if (reading.kind != RealReading::Number)
        return std::nullopt;
    return reading.value;
}

RealReading readReal(std::u16string_view text, char16_t decimalSeparator)
{
    constexpr RealReading notANumber {};
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    size_t i = 0;
    const size_t end = text.size();
    auto isDigit = [&](size_t k) { return k < end && text[k] >= u'0' && text[k] <= u'9'; };

    while (i < end && text[i] == u' ')
        ++i;

    // The text is checked here and copied in the C form ('.' as separator) that from_chars reads.
    std::string ascii;
    ascii.reserve(end - i + 1);
    bool negative = false;
    if (i < end && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (!isDigit(i))
        return notANumber;
    // Decimal magnitude of the leading digit, for telling overflow from underflow.
    int64_t magnitude = 0;
    bool seenNonZero = false;
    while (isDigit(i)) {
        if (seenNonZero || text[i] != u'0') {
            seenNonZero = true;
            ++magnitude;
        }
        ascii.push_back(static_cast<char>(text[i++]));
    }
    if (i < end && text[i] == decimalSeparator) {
        ++i;
        if (!isDigit(i))
            return notANumber;
        ascii.push_back('.');
        while (isDigit(i)) {
            if (!seenNonZero) {
                if (text[i] != u'0')
                    seenNonZero = true;
                else
                    --magnitude;
            }
            ascii.push_back(static_cast<char>(text[i++]));
        }
    }
    int64_t exponent = 0;
    if (i < end && (text[i] == u'E' || text[i] == u'e')) {
        ++i;
        ascii.push_back('e');
        bool expNegative = false;
        if (i < end && (text[i] == u'+' || text[i] == u'-')) {
            expNegative = text[i] == u'-';
            ascii.push_back(static_cast<char>(text[i]));
            ++i;
        }
        if (!isDigit(i))
            return notANumber;
        while (isDigit(i)) {
            if (exponent < 1'000'000'000)
                exponent = exponent * 10 + (text[i] - u'0');
            ascii.push_back(static_cast<char>(text[i++]));
        }
        if (expNegative)
            exponent = -exponent;
    }
    while (i < end && text[i] == u' ')
        ++i;
    if (i != end)
        return notANumber;

    double value = 0;
    const auto r = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (r.ec == std::errc::result_out_of_range) {
        // Too small for a double: it rounds to zero. Too large: no double, except up to the largest
        // double as the general format writes it, so that every finite value reads back.
        if (seenNonZero && magnitude + exponent > 0) {
            if (!writtenFormOfMaximum(ascii, magnitude + exponent))
                return { RealReading::TooLarge, negative ? -kInfinity : kInfinity };
            value = std::numeric_limits<double>::max();
        } else {
            value = 0;
        }
    } else if (r.ec != std::errc() || r.ptr != ascii.data() + ascii.size()) {
        return notANumber;
    }
    return { RealReading::Number, negative ? -value : value };
}

std::optional<IntegerText> parseIntegerText(
    std::u16string_view text, uint64_t maximum, uint64_t negativeMaximum)
{
    size_t i = 0;
    const size_t end = text.size();
    while (i < end && text[i] == u' ')
        ++i;
    if (i == end)
        return std::nullopt;

    unsigned base = 10;
    bool negative = false;
    const char16_t c = text[i];
    if (c == u'$' || c == u'x' || c == u'X') {
        base = 16;
        ++i;
    } else if (c == u'0' && i + 1 < end && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    } else if (c == u'+') {
        ++i;
    } else if (c == u'-') {
        negative = true;
        ++i;
    }
    // A prefix or a sign needs at least one digit after it.
    if (i == end)
        return std::nullopt;

    // Larger magnitudes than the limit fail at once, however many digits follow.
    const uint64_t limit = negative ? negativeMaximum : maximum;
    uint64_t value = 0;
    for (; i < end; ++i) {
        const char16_t d = text[i];
        unsigned digit;
        if (d >= u'0' && d <= u'9')
            digit = d - u'0';
        else if (base == 16 && d >= u'a' && d <= u'f')
            digit = d - u'a' + 10;
        else if (base == 16 && d >= u'A' && d <= u'F')
            digit = d - u'A' + 10;
        else
            return std::nullopt;
        if (__builtin_mul_overflow(value, uint64_t { base }, &value)
            || __builtin_add_overflow(value, uint64_t { digit }, &value) || value > limit)
            return std::nullopt;
    }
    return IntegerText { negative, value };
}

std::optional<int32_t> parseInteger(std::u16string_view text)
{
    const auto number = parseIntegerText(text, 2147483647u, 2147483648u);
    if (!number)
        return std::nullopt;
    const auto magnitude = static_cast<int64_t>(number->magnitude);
    return static_cast<int32_t>(number->negative ? -magnitude : magnitude);
}

std::optional<int64_t> parseInteger64(std::u16string_view text)
{
    constexpr uint64_t kLargest = static_cast<uint64_t>(INT64_MAX);
    const auto number = parseIntegerText(text, kLargest, kLargest + 1);
    if (!number)
        return std::nullopt;
    if (!number->negative)
        return static_cast<int64_t>(number->magnitude);
    // -2^63 has no positive counterpart: negate in unsigned arithmetic, then take the same 64 bits.
    return static_cast<int64_t>(uint64_t { 0 } - number->magnitude);
}

std::optional<uint64_t> parseStoredCount(std::u16string_view text)
{
    const auto number = parseIntegerText(text, UINT64_MAX, 2147483648u);
    if (!number)
        return std::nullopt;
    if (!number->negative)
        return number->magnitude;
    return static_cast<uint32_t>(uint32_t { 0 } - static_cast<uint32_t>(number->magnitude));
}

} // namespace orvalis
