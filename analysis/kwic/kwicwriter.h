// The keyword-in-context lines as text: UTF-8 without byte-order mark, LF line ends, a header line,
// then one line per hit of File, Line, Left, Keyword and Right separated by tabs.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "analysis/kwic/kwic.h"
#include "analysis/text/utf.h"

namespace orvalis {

/// The hit's line, without its line end; `file` is the name of its file.
std::string kwicLine(std::u16string_view file, const KwicHit& hit);

/// Hands the header line and the lines of `count` hits (`hitAt(0)` first), each with its LF, to
/// `write`. `names` is the name list that the hits' file indexes point into.
void writeKwicLines(const NameList& names, size_t count, const std::function<const KwicHit&(size_t)>& hitAt,
    const std::function<void(std::string_view bytes)>& write);

/// Writes the lines to a file, replacing it safely (see `writeFileWith`). Throws "Cannot create file ...".
void saveKwicFile(const std::filesystem::path& file, const NameList& names, size_t count,
    const std::function<const KwicHit&(size_t)>& hitAt);

} // namespace orvalis
