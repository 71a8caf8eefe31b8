// File names as the core holds them. On Linux a file name is bytes, not necessarily UTF-8; the name
// lists hold UTF-16 text. A name's bytes become text losslessly: what is well-formed UTF-8 is decoded,
// and every other byte b (0x80 to 0xFF) becomes the lone surrogate U+DC00 + b (U+DC80 to U+DCFF),
// which turns back into that byte where the name becomes a path again. Shown to the user, such a
// surrogate is U+FFFD.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace orvalis {

/// The text of a file name's bytes. `nameToBytes(nameFromBytes(b)) == b` for all bytes b.
std::u16string nameFromBytes(std::string_view bytes);

/// The bytes of a name: UTF-8, with U+DC80 to U+DCFF as the bytes 0x80 to 0xFF they stand for. Any
/// other lone surrogate (no file name's bytes give one) is written as U+FFFD.
std::string nameToBytes(std::u16string_view name);

/// The path a name denotes.
std::filesystem::path nameToPath(std::u16string_view name);

/// The name of a path.
std::u16string pathToName(const std::filesystem::path& path);

/// The names of a list file's bytes, one per line: a leading UTF-8 byte-order mark is skipped, the
/// first NUL ends the text, lines end at CR LF, CR or LF (a final line break makes no empty last name),
/// and every name is taken as `nameFromBytes` takes it.
std::vector<std::u16string> namesFromList(std::string_view bytes);

} // namespace orvalis
