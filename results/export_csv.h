// The export as CSV: UTF-8 with byte-order mark, comma separated, RFC 4180 quoting, CR LF.
#pragma once

#include <filesystem>
#include <string>

#include "analysis/text/utf.h"
#include "results/exporttable.h"

namespace orvalis {

/// A field as RFC 4180 writes it: quoted, with its quotes doubled, when it holds a comma, a quote, CR
/// or LF; else as it is.
std::u16string csvField(std::u16string_view text);

/// A text field (a word type, a file name) as `csvField` writes it, with an apostrophe in front when
/// it begins with "=", "+", "-", "@", tab or CR, so that a spreadsheet shows it as text and never
/// runs it as a formula.
std::u16string csvTextField(std::u16string_view text);

/// A real in the shortest form that reads back to the same double, with a full stop, whatever the
/// locale.
std::u16string shortestReal(double value);

/// A cell as a CSV field: a text by `csvTextField`, a count in decimal, a real by `shortestReal`, an
/// empty cell empty.
std::u16string csvCellText(const ExportCell& cell);

/// The records of the CSV file, header first, without line ends.
Lines csvRecords(const ExportTable& table);

/// Writes the CSV file safely; throws "Cannot create file ..." on failure.
void writeCsv(const std::filesystem::path& file, const ExportTable& table);

} // namespace orvalis
