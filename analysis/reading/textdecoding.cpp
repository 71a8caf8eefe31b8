#include "analysis/reading/textdecoding.h"

#include <array>
#include <cstring>
#include <utility>

#include <unicode/ucnv_cb.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include "analysis/text/bytemasks.h"

namespace orvalis {

namespace {

bool startsWith(std::string_view bytes, std::string_view prefix)
{
    return bytes.substr(0, prefix.size()) == prefix;
}

constexpr uint64_t kHighBits = 0x8080808080808080ull;

bool eightAscii(const uint8_t* s)
{
    uint64_t word;
    std::memcpy(&word, s, 8);
    return (word & kHighBits) == 0;
}

// Windows-1252 with its five undefined bytes as the C1 controls of the same value, so that every
// byte decodes (ICU's converter has no mapping for them).
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, //
};

constexpr std::array<char16_t, 256> kCp1252 = [] {
    std::array<char16_t, 256> table {};
    for (unsigned b = 0; b < 256; ++b)
        table[b] = (b >= 0x80 && b < 0xA0) ? kCp1252High[b - 0x80] : static_cast<char16_t>(b);
    return table;
}();

Converter openConverter(const char* name)
{
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(name, &status));
    return U_SUCCESS(status) ? std::move(converter) : nullptr;
}

bool isCp1252(UConverter* converter)
{
    Converter reference = openConverter("windows-1252");
    UErrorCode a = U_ZERO_ERROR;
    UErrorCode b = U_ZERO_ERROR;
    return reference && std::strcmp(ucnv_getName(converter, &a), ucnv_getName(reference.get(), &b)) == 0;
}

// A byte the code page leaves undefined decodes as the code unit of the same value, as in
// Windows-1252 above, so that every byte decodes in every code page.
void byteValueCallback(const void*, UConverterToUnicodeArgs* args, const char* codeUnits, int32_t length,
    UConverterCallbackReason reason, UErrorCode* status)
{
    if (reason > UCNV_IRREGULAR)
        return;
    *status = U_ZERO_ERROR;
    for (int32_t k = 0; k < length && U_SUCCESS(*status); ++k) {
        const auto unit = static_cast<UChar>(static_cast<uint8_t>(codeUnits[k]));
        ucnv_cbToUWriteUChars(args, &unit, 1, 0, status);
    }
}

} // namespace

void ConverterCloser::operator()(UConverter* converter) const
{
    ucnv_close(converter);
}

/// Strict UTF-8: no stray or missing continuation byte, no overlong form, no encoded surrogate,
/// nothing above U+10FFFF.
bool isWellFormedUtf8(std::string_view bytes)
{
    const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        // Whole windows of ASCII at once: text that is mostly ASCII is checked at the speed of reading it.
        i += asciiWindows(s + i, n - i);
        while (i + 8 <= n && eightAscii(s + i))
            i += 8;
        if (i == n)
            break;
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        int32_t used = 0;
        const auto length = static_cast<int32_t>(std::min<size_t>(4, n - i));
        UChar32 c;
        U8_NEXT(s + i, used, length, c);
        if (c < 0)
            return false;
        i += static_cast<size_t>(used);
    }
    return true;
}

Settled settleEncoding(std::string_view start, Decoding decoding, const AnsiCodePage& ansi)
{
    if (startsWith(start, "\xEF\xBB\xBF"))
        return { Encoding::Utf8, 3, Check::Utf8, {} };
    if (decoding == Decoding::Utf8)
        return { Encoding::Utf8, 0, Check::Utf8, {} };
    if (startsWith(start, "\xFF\xFE"))
        return { Encoding::Utf16LE, 2, Check::None, {} };
    if (startsWith(start, "\xFE\xFF"))
        return { Encoding::Utf16BE, 2, Check::None, {} };
    if (ansi.name.empty())
        return { Encoding::Utf8, 0, Check::Utf8OrCp1252, {} };
    // An unknown name falls back to the Western code page rather than losing the file.
    const Converter converter = openConverter(ansi.name.c_str());
    if (!converter || isCp1252(converter.get()))
        return { Encoding::Cp1252, 0, Check::None, {} };
    return { Encoding::Icu, 0, Check::None, ansi.name };
}

TextLayout findLayout(std::string_view bytes, Decoding decoding, const AnsiCodePage& ansi)
{
    const Settled settled = settleEncoding(bytes, decoding, ansi);
    TextLayout layout { settled.encoding, settled.markLength, bytes.size(), settled.codePage };
    const bool wellFormed = settled.check == Check::None || isWellFormedUtf8(bytes.substr(layout.begin));
    if (!wellFormed && settled.check == Check::Utf8)
        layout.end = layout.begin; // malformed UTF-8 gives the empty text
    if (!wellFormed && settled.check == Check::Utf8OrCp1252)
        layout.encoding = Encoding::Cp1252;
    return layout;
}

Decoder::Decoder(const TextLayout& layout, std::string_view text)
    : encoding_(layout.encoding)
    , s_(reinterpret_cast<const uint8_t*>(text.data()))
    , n_(text.size())
{
    if (encoding_ == Encoding::Icu) {
        converter_ = openConverter(layout.codePage.c_str());
        if (!converter_) {
            encoding_ = Encoding::Cp1252;
            return;
        }
        UErrorCode status = U_ZERO_ERROR;
        ucnv_setToUCallBack(converter_.get(), byteValueCallback, nullptr, nullptr, nullptr, &status);
    }
}

size_t Decoder::next(char16_t* out, size_t capacity)
{
    switch (encoding_) {
    case Encoding::Utf8:
        return nextUtf8(out, capacity);
    case Encoding::Utf16LE:
    case Encoding::Utf16BE:
        return nextUtf16(out, capacity);
    case Encoding::Cp1252:
        return nextCp1252(out, capacity);
    case Encoding::Icu:
        return nextIcu(out, capacity);
    }
    return 0;
}

// Well-formed by now, so the sequences need no checks.
size_t Decoder::nextUtf8(char16_t* out, size_t capacity)
{
    char16_t* q = out;
    char16_t* const end = out + capacity;
    while (i_ < n_) {
        if (i_ + 8 <= n_ && q + 8 <= end && eightAscii(s_ + i_)) {
            for (int k = 0; k < 8; ++k)
                q[k] = s_[i_ + k];
            q += 8;
            i_ += 8;
            continue;
        }
        if (q == end)
            break;
        if (s_[i_] < 0x80) {
            *q++ = s_[i_++];
            continue;
        }
        int32_t used = 0;
        UChar32 c;
        U8_NEXT_UNSAFE(s_ + i_, used, c);
        if (U_IS_BMP(c)) {
            *q++ = static_cast<char16_t>(c);
        } else if (q + 2 <= end) {
            *q++ = U16_LEAD(c);
            *q++ = U16_TRAIL(c);
        } else {
            break; // the pair goes into the next stretch
        }
        i_ += static_cast<size_t>(used);
    }
    return static_cast<size_t>(q - out);
}

// UTF-16 as it stands: an odd last byte is dropped, unpaired surrogates stay as they are.
size_t Decoder::nextUtf16(char16_t* out, size_t capacity)
{
    const size_t units = std::min(capacity, (n_ - i_) / 2);
    const int hi = encoding_ == Encoding::Utf16BE ? 0 : 1;
    for (size_t k = 0; k < units; ++k, i_ += 2)
        out[k] = static_cast<char16_t>(s_[i_ + hi] << 8 | s_[i_ + 1 - hi]);
    return units;
}

size_t Decoder::nextCp1252(char16_t* out, size_t capacity)
{
    const size_t units = std::min(capacity, n_ - i_);
    for (size_t k = 0; k < units; ++k)
        out[k] = kCp1252[s_[i_ + k]];
    i_ += units;
    return units;
}

size_t Decoder::nextIcu(char16_t* out, size_t capacity)
{
    const char* const sourceLimit = reinterpret_cast<const char*>(s_ + n_);
    UChar* target = out;
    // Some bytes (shift sequences) give no output: go on until there is some, or the end.
    while (target == out && !icuDone_) {
        const char* source = reinterpret_cast<const char*>(s_ + i_);
        UErrorCode status = U_ZERO_ERROR;
        ucnv_toUnicode(
            converter_.get(), &target, out + capacity, &source, sourceLimit, nullptr, true, &status);
        i_ = static_cast<size_t>(reinterpret_cast<const uint8_t*>(source) - s_);
        icuDone_ = status != U_BUFFER_OVERFLOW_ERROR && (source == sourceLimit || U_FAILURE(status));
    }
    return static_cast<size_t>(target - out);
}

} // namespace orvalis
