// Reading text files (whole, piece by piece, or in blocks of lines for counting on threads), and
// writing lines as a UTF-8 file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "text.h"

namespace orvalis {

/// The 8-bit code page that stands in for files without a byte-order mark.
struct AnsiCodePage
{
    /// ICU converter name of an 8-bit code page ("windows-1252", "ISO-8859-2", ...). Empty means the
    /// user's locale is UTF-8: a file that is well-formed UTF-8 is read as UTF-8, any other as
    /// Windows-1252.
    std::string name;
};

enum class Decoding {
    ByteOrderMark, // format 0: UTF-8 / UTF-16 LE / UTF-16 BE by their mark, else the ANSI code page
    Utf8, // formats 1 to 5 and results files: a leading EF BB BF is skipped, strict UTF-8
};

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

/// A stretch of whole lines of a file, as `TextBlockReader` read it: the bytes and how to decode them.
/// Decoding does not change it, so several blocks can be decoded at once on different threads.
class TextBlock
{
public:
    TextBlock();
    ~TextBlock();
    TextBlock(TextBlock&&) noexcept;
    TextBlock& operator=(TextBlock&&) noexcept;

    /// Decodes the block and hands its text to `onPiece` piece by piece, as `readTextPieces` does.
    /// Returns true when a U+0000 ended the text in this block. Throws "Cannot open file ..." when a line
    /// does not fit into memory.
    bool decode(const std::function<void(std::span<char16_t> piece)>& onPiece) const;

    /// Ends the block's text just before its first U+0000 and returns true, when it has one. A code page
    /// of ICU's is left for `decode` to stop at it.
    bool endAtNul();

    /// The bytes the block holds.
    size_t size() const;

private:
    friend class TextBlockReader;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// Reads a file's text in blocks of whole lines, so that a large file is never held whole and blocks
/// can be counted while the next ones are read. The encoding is settled as `readTextFile` settles it,
/// and every block is checked before it is handed out where strict UTF-8 is read; only the end of the
/// file tells whether the text was well-formed.
class TextBlockReader
{
public:
    /// Opens the file. Throws "Cannot open file ..." as `readTextFile` does.
    TextBlockReader(const std::filesystem::path& file, Decoding decoding, const AnsiCodePage& ansi);
    ~TextBlockReader();
    TextBlockReader(const TextBlockReader&) = delete;
    TextBlockReader& operator=(const TextBlockReader&) = delete;

    /// The file's size when it was opened.
    uint64_t size() const;

    /// Reads the next block of about `bytes` bytes (more when a line is longer) into `block`, reusing its
    /// memory. Each block but the last ends just after a line break, never between CR and LF. Returns
    /// false at the end of the file. Throws "Cannot open file ..." when the file cannot be read.
    bool next(TextBlock& block, size_t bytes);

    /// True when the block that `next` just gave begins the file again: it was not UTF-8 after all and is
    /// now read in the code page. The blocks given before it do not count.
    bool restarted() const;
    /// After `next` returned false: true when strict UTF-8 found the bytes malformed, so that the text is
    /// empty and no block given before counts.
    bool malformed() const;
    /// The bytes read from the file so far (since a restart).
    uint64_t bytesRead() const;
    /// True when the file has been read to its end: `next` gives no more blocks.
    bool finished() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// Reads a whole file (`decodeText` then `cutLines`). Throws "Cannot open file ..." when it cannot
/// be opened or read.
Lines readTextFile(const std::filesystem::path& file, Decoding decoding, const AnsiCodePage& ansi = {});

/// Writes a file's whole content: gets a descriptor open for writing and the path it was opened by;
/// returns 0, or the errno value of the failure. It may also write through the path itself (opened
/// anew, not appended to) and then leave the descriptor unused.
using FileWriter = std::function<int(int fd, const std::filesystem::path& path)>;

/// Replaces `file` with what `write` writes: into a new file beside it, renamed over it only when
/// complete, so a failure leaves the old file as it was. Devices and pipes are written in place.
/// Throws "Cannot create file ..." on any failure; an exception of `write` leaves as it is, with the
/// new file removed.
void writeFileSafely(const std::filesystem::path& file, const FileWriter& write);

/// A file's content: hands its bytes, in pieces, to the function it is given.
using FileContent = std::function<void(const std::function<void(std::string_view bytes)>& write)>;

/// Replaces `file` with the bytes that `content` produces, safely as `writeFileSafely` does. Throws
/// "Cannot create file ..." on any failure.
void writeFileWith(const std::filesystem::path& file, const FileContent& content);

/// How lines become bytes: as UTF-8 (a lone surrogate as U+FFFD), or, for lines that name files, with
/// the bytes of a name that are not UTF-8 written back as they were (see filenames.h).
enum class LineBytes { Text, FileNames };

/// Writes lines as UTF-8 with byte-order mark, every line ended by CR LF, replacing the file.
/// The new content is written beside the file and renamed over it, so a failure leaves the old file
/// as it was. Throws "Cannot create file ..." on any failure.
void writeTextFile(const std::filesystem::path& file, const Lines& lines, LineBytes bytes = LineBytes::Text);

/// A whole file's bytes, opened and read as `readTextFile` opens and reads it (and failing as it does).
std::string readFileBytes(const std::filesystem::path& file);

/// Writes bytes as they are, replacing the file as `writeTextFile` does.
void writeBinaryFile(const std::filesystem::path& file, std::string_view bytes);

} // namespace orvalis
