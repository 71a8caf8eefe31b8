// The export of a results table for spreadsheets: the rows with the measures beside MR, as CSV or as
// an Excel workbook.
#pragma once

#include <filesystem>
#include <optional>

#include "results/exporttable.h"

namespace orvalis {

enum class ExportKind { Csv, Xlsx };

/// The kind a file name asks for by its ending (".csv" or ".xlsx", any case); nothing for another.
std::optional<ExportKind> exportKindOf(const std::filesystem::path& file);

/// Writes the table to `file` in the kind its name ends with (CSV when it names none), safely: a
/// failure leaves any old file as it was and throws "Cannot create file ...".
void exportTable(const std::filesystem::path& file, const ExportTable& table);

} // namespace orvalis
