// Text inside the core is UTF-16 code units; these helpers convert at the edges.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvalis {

/// A list of text lines: a name list, the lines of a file, the batch text list.
using Lines = std::vector<std::u16string>;
using NameList = Lines;

/// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string toUtf8(std::u16string_view text);
/// The same, appended to `out`.
void appendUtf8(std::string& out, std::u16string_view text);

/// UTF-8 to UTF-16 for text that comes from a user or the system (arguments, file names);
/// malformed sequences become U+FFFD. File contents go through the strict readers instead.
std::u16string fromUtf8(std::string_view text);
/// The same, written at `out`, which has room for `text.size()` code units (a byte never gives more than
/// one); returns the number written.
size_t fromUtf8(std::string_view text, char16_t* out);

} // namespace orvalis
