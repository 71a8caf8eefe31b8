// Reading text files, whole or piece by piece. Reading in blocks for counting on threads is in
// textblock.h.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "analysis/reading/encoding.h"
#include "analysis/text/utf.h"

namespace orvalis {

/// Decodes a file's bytes. Malformed UTF-8 where UTF-8 is read gives the empty text.
std::u16string decodeText(std::string_view bytes, Decoding decoding, const AnsiCodePage& ansi = {});

/// Cuts a decoded text into lines at CR LF, CR or LF; the first U+0000 ends the text; a final line
/// break makes no empty last line.
Lines cutLines(std::u16string_view text);

/// The text up to its first U+0000 (the whole text when it has none).
std::u16string_view textBeforeNul(std::u16string_view text);

/// Calls `onLine(std::u16string_view)` for every line of a text that holds no U+0000, cut as
/// `cutLines` cuts; walks the text without copying it.
template <class OnLine> void forEachLine(std::u16string_view text, OnLine&& onLine)
{
    const char16_t* p = text.data();
    const char16_t* const end = p + text.size();
    while (p != end) {
        const char16_t* q = p;
        while (q != end && *q != u'\r' && *q != u'\n')
            ++q;
        onLine(std::u16string_view(p, static_cast<size_t>(q - p)));
        if (q == end)
            break;
        q += (*q == u'\r' && q + 1 != end && q[1] == u'\n') ? 2 : 1;
        p = q;
    }
}

/// Reads a whole file and hands its decoded text to `onPiece`, in order, piece by piece, so that the
/// whole decoded text is never held at once. The text ends at its first U+0000; every piece but the
/// last ends with a line break (never between CR and LF), so each piece is whole lines. The callee may
/// change a piece in place, and may read (not write) 8 code units past its end. `onBytes`, when given, is
/// told after each stretch how many of the file's bytes it took; the calls add up to the file's size. Throws
/// "Cannot open file ..." as `readTextFile` does.
void readTextPieces(const std::filesystem::path& file, Decoding decoding, const AnsiCodePage& ansi,
    const std::function<void(std::span<char16_t> piece)>& onPiece,
    const std::function<void(size_t bytes)>& onBytes = {});

/// Reads a whole file (`decodeText` then `cutLines`). Throws "Cannot open file ..." when it cannot
/// be opened or read.
Lines readTextFile(const std::filesystem::path& file, Decoding decoding, const AnsiCodePage& ansi = {});

/// A whole file's bytes, opened and read as `readTextFile` opens and reads it (and failing as it does).
std::string readFileBytes(const std::filesystem::path& file);

} // namespace orvalis
