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

/// An unsigned count as plain decimal digits (what `formatGeneral` writes for a count below 10^15).
std::u16string formatCount(uint64_t value);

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

/// A number in the integer text form: its sign and its magnitude.
struct IntegerText
{
    bool negative = false;
    uint64_t magnitude = 0;
};

/// The integer text form: leading spaces, a sign, or hexadecimal after '$', 'x' or "0x"; nothing after
/// the digits; a magnitude of at most `maximum` for a number without '-', at most `negativeMaximum`
/// for one with it.
std::optional<IntegerText> parseIntegerText(
    std::u16string_view text, uint64_t maximum, uint64_t negativeMaximum);

/// The signed 32-bit integer text form: `parseIntegerText` from -2147483648 to 2147483647.
std::optional<int32_t> parseInteger(std::u16string_view text);

/// The signed 64-bit integer text form, the count of a line of a frequency list: `parseIntegerText`
/// from -2^63 to 2^63 - 1 (9223372036854775807).
std::optional<int64_t> parseInteger64(std::u16string_view text);

/// A count or total of a results file: `parseIntegerText` up to 2^64 - 1; a negative number keeps the
/// 32-bit reading of the files written when counts were 32 bits wide, from -2147483648 to -1, stored
/// with its 32 bits ("-1" is 4294967295).
std::optional<uint64_t> parseStoredCount(std::u16string_view text);

} // namespace orvalis
