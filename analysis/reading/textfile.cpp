/*
 * Turns a whole file or byte string, held in memory at once, into UTF-16 text or lines. The
 * encoding is settled over all the bytes before a decoder starts on what follows the byte-order
 * mark. File text then flows in pieces of whole lines to a callback, from which the line list is
 * built; text already in memory is decoded into one string and can be cut into lines separately.
 */
#include "analysis/reading/textfile.h"

#include <new>

#include "analysis/base/error.h"
#include "analysis/files/fileaccess.h"
#include "analysis/reading/textdecoding.h"

namespace orvalis {

void readTextPieces(const std::filesystem::path& file, Decoding decoding, const AnsiCodePage& ansi,
    const std::function<void(std::span<char16_t> piece)>& onPiece,
    const std::function<void(size_t bytes)>& onBytes)
{
    const Bytes bytes = readBytes(file);
    const TextLayout layout = findLayout(bytes.view(), decoding, ansi);
    Decoder decoder(layout, bytes.view().substr(layout.begin, layout.end - layout.begin));
    size_t reported = 0; // bytes told to onBytes
    // Before the end, the count includes the mark: with 3 mark bytes, 10 text bytes and 4 decoded,
    // it is 13 - 6 = 7. The last call reports the remainder, even for malformed text that decodes
    // to nothing.
    decodePieces(decoder, file, onPiece, [&](bool end) {
        // What follows a U+0000 counts as taken: it is never read.
        const size_t taken = end ? bytes.size : layout.end - decoder.remaining();
        if (onBytes && taken > reported) {
            onBytes(taken - reported);
            reported = taken;
        }
    });
}

Lines readTextFile(const std::filesystem::path& file, Decoding decoding, const AnsiCodePage& ansi)
{
    Lines lines;
    try {
        readTextPieces(file, decoding, ansi, [&](std::span<char16_t> piece) {
            // No line spans two pieces, so each piece can be cut on its own.
            forEachLine(std::u16string_view(piece.data(), piece.size()),
                [&](std::u16string_view line) { lines.emplace_back(line); });
        });
    } catch (const std::bad_alloc&) {
        throwCannotOpen(file, kFileTooLarge);
    }
    return lines;
}

std::string readFileBytes(const std::filesystem::path& file)
{
    try {
        const Bytes bytes = readBytes(file);
        return std::string(bytes.view());
    } catch (const std::bad_alloc&) {
        throwCannotOpen(file, kFileTooLarge);
    }
}

std::u16string decodeText(std::string_view bytes, Decoding decoding, const AnsiCodePage& ansi)
{
    const TextLayout layout = findLayout(bytes, decoding, ansi);
    Decoder decoder(layout, bytes.substr(layout.begin, layout.end - layout.begin));
    std::u16string text(std::max<size_t>(bytes.size(), 16), u'\0');
    size_t length = 0;
    for (;;) {
        // `next` needs room for a surrogate pair; with less, its 0 could be mistaken for the end.
        // Twenty ASCII bytes fill the string, which doubles to 40 before the final call returns 0.
        if (text.size() - length < 2)
            text.resize(text.size() * 2);
        const size_t n = decoder.next(text.data() + length, text.size() - length);
        if (n == 0)
            break;
        length += n;
    }
    text.resize(length);
    return text;
}

std::u16string_view textBeforeNul(std::u16string_view text)
{
    // Without a U+0000, `find` gives `npos` and the whole text is kept.
    return text.substr(0, text.find(u'\0'));
}

Lines cutLines(std::u16string_view text)
{
    Lines lines;
    forEachLine(textBeforeNul(text), [&](std::u16string_view line) { lines.emplace_back(line); });
    return lines;
}

} // namespace orvalis
