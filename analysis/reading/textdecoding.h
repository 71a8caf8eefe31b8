// Settling a file's encoding and decoding its bytes to UTF-16 a stretch at a time: what the readers of
// whole files and of blocks share.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>

#include <unicode/ucnv.h>

#include "analysis/base/error.h"
#include "analysis/reading/encoding.h"

namespace orvalis {

/// Strict UTF-8: no stray or missing continuation byte, no overlong form, no encoded surrogate,
/// nothing above U+10FFFF.
bool isWellFormedUtf8(std::string_view bytes);

struct ConverterCloser
{
    void operator()(UConverter* converter) const;
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

enum class Encoding { Utf8, Utf16LE, Utf16BE, Cp1252, Icu };

/// How a file's bytes are read: the encoding, and where the text lies among the bytes (after any
/// byte-order mark; nowhere when strict UTF-8 found them malformed).
struct TextLayout
{
    Encoding encoding = Encoding::Utf8;
    size_t begin = 0;
    size_t end = 0;
    std::string codePage; // the ICU converter, for Encoding::Icu
};

/// What must hold of the whole text before it is read as the encoding says.
enum class Check {
    None,
    Utf8, // strict UTF-8: malformed bytes give the empty text
    Utf8OrCp1252, // UTF-8 when the whole text is well-formed, else Windows-1252
};

struct Settled
{
    Encoding encoding;
    size_t markLength; // the byte-order mark skipped
    Check check;
    std::string codePage;
};

/// The encoding by byte-order mark and decoding, from the file's first bytes (at least three, unless the
/// file is shorter).
Settled settleEncoding(std::string_view start, Decoding decoding, const AnsiCodePage& ansi);

/// The layout of a whole file's bytes: its encoding settled, and where UTF-8 is checked, checked.
TextLayout findLayout(std::string_view bytes, Decoding decoding, const AnsiCodePage& ansi);

/// Decodes text bytes a stretch at a time into the caller's buffer.
class Decoder
{
public:
    /// `text`: bytes of the text in the layout's encoding, beginning where a character begins.
    Decoder(const TextLayout& layout, std::string_view text);

    /// Decodes the next stretch into [out, out + capacity), capacity at least 2; returns the number of
    /// code units written, 0 only at the end of the text.
    size_t next(char16_t* out, size_t capacity);

    /// How many of the bytes given are still to be decoded.
    size_t remaining() const { return n_ - i_; }

private:
    size_t nextUtf8(char16_t* out, size_t capacity);
    size_t nextUtf16(char16_t* out, size_t capacity);
    size_t nextCp1252(char16_t* out, size_t capacity);
    size_t nextIcu(char16_t* out, size_t capacity);

    Encoding encoding_;
    const uint8_t* s_;
    size_t n_;
    size_t i_ = 0;
    Converter converter_;
    bool icuDone_ = false;
};

/// Where the last whole line of [begin, end) ends: after its line break, but before a final CR whose
/// LF may follow later. `begin` when there is no such line.
inline char16_t* afterLastLineBreak(char16_t* begin, char16_t* end)
{
    char16_t* p = end;
    if (p != begin && p[-1] == u'\r')
        --p;
    while (p != begin && p[-1] != u'\r' && p[-1] != u'\n')
        --p;
    return p;
}

/// Hands the decoder's text to `onPiece` in pieces of whole lines, up to the first U+0000, and calls
/// `afterPiece(end)` after each. Returns true when a U+0000 ended the text.
template <class AfterPiece>
bool decodePieces(Decoder& decoder, const std::filesystem::path& file,
    const std::function<void(std::span<char16_t> piece)>& onPiece, AfterPiece&& afterPiece)
{
    constexpr size_t kPiece = 1 << 16;
    // Code units after the buffer that may be read, never written (see `readTextPieces`).
    constexpr size_t kPadding = 8;
    // A short text needs no whole piece: a byte never gives more than one code unit, but in a code page.
    const size_t room = std::min(kPiece / 2, decoder.remaining() + 2);
    std::u16string buffer(2 * room + kPadding, u'\0');
    size_t kept = 0; // the start of a line not yet handed over
    bool nul = false;
    for (bool end = false; !end;) {
        if (buffer.size() - kPadding - kept < room) {
            // A line longer than a piece: the buffer grows to hold it.
            try {
                buffer.resize((buffer.size() - kPadding) * 2 + kPadding);
            } catch (const std::bad_alloc&) {
                throwCannotOpen(file, kFileTooLarge);
            }
        }
        char16_t* const data = buffer.data();
        const size_t n = decoder.next(data + kept, buffer.size() - kPadding - kept);
        char16_t* filled = data + kept + n;
        if (n == 0) {
            end = true;
        } else if (char16_t* at = std::find(data + kept, filled, u'\0'); at != filled) {
            filled = at;
            end = true;
            nul = true;
        }
        char16_t* const cut = end ? filled : afterLastLineBreak(data, filled);
        if (cut != data)
            onPiece(std::span<char16_t>(data, cut));
        kept = static_cast<size_t>(filled - cut);
        std::copy(cut, filled, data);
        afterPiece(end);
    }
    return nul;
}

} // namespace orvalis
