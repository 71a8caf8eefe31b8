// Reading a whole text file into lines, and writing lines as a UTF-8 file.
#pragma once

#include <filesystem>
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
    Utf8,          // formats 1 to 5 and results files: a leading EF BB BF is skipped, strict UTF-8
};

/// Decodes a file's bytes. Malformed UTF-8 where UTF-8 is read gives the empty text.
std::u16string decodeText(std::string_view bytes, Decoding decoding, const AnsiCodePage& ansi = {});

/// Cuts a decoded text into lines at CR LF, CR or LF; the first U+0000 ends the text; a final line
/// break makes no empty last line.
Lines cutLines(std::u16string_view text);

/// Reads a whole file (`decodeText` then `cutLines`). Throws "Cannot open file ..." when it cannot
/// be opened or read.
Lines readTextFile(const std::filesystem::path& file, Decoding decoding, const AnsiCodePage& ansi = {});

/// Writes lines as UTF-8 with byte-order mark, every line ended by CR LF, replacing the file.
/// The new content is written beside the file and renamed over it, so a failure leaves the old file
/// as it was. Throws "Cannot create file ..." on any failure.
void writeTextFile(const std::filesystem::path& file, const Lines& lines);

} // namespace orvalis
