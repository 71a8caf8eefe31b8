// How a file's bytes are taken as text: the code page for files without a byte-order mark, and the
// decodings the formats read with.
#pragma once

#include <string>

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

} // namespace orvalis
