// Numbers as text: the general number format and the accepted text forms of reals and integers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvalis {

/// The general number format: 15 significant digits (a 16th digit of 5 or more rounds up, judged on
/// the double's exact value), the given decimal separator, scientific form outside 0.0001 to 10^15.
std::u16string formatGeneral(double value, char16_t decimalSeparator);

/// An unsigned count as plain decimal digits.
std::u16string formatCount(uint32_t value);

/// The real text form: optional spaces, optional sign, digits with an optional fraction after the
/// decimal separator, an optional exponent, optional spaces, nothing else. Empty is not a number.
std::optional<double> parseReal(std::u16string_view text, char16_t decimalSeparator);

/// What a text is in the real text form: a number, a number too large for a double (beyond the
/// largest double as the general format writes it), or no number at all.
struct RealReading
{
    enum Kind { NotANumber, Number, TooLarge } kind = NotANumber;
    double value = 0; // the number; for TooLarge an infinity of its sign
};
RealReading readReal(std::u16string_view text, char16_t decimalSeparator);

/// The signed 32-bit integer text form: leading spaces, a sign, or hexadecimal after '$', 'x' or "0x";
/// nothing after the digits; at most 2147483647.
std::optional<int32_t> parseInteger(std::u16string_view text);

} // namespace orvalis
