// The results file: tab-separated UTF-8 with byte-order mark, two total lines, header line, rows.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "results/resultslist.h"
#include "results/tablemodel.h"

namespace orvalis {

/// Save: writes the table as shown (totals first), replacing the file safely.
/// Throws "Cannot create file ..." on failure; nothing is changed then.
void saveResultsFile(const std::filesystem::path& file, const Results& totals, const TableModel& table);

/// Bytes on their way to where the front end writes them; a failure to write leaves by an exception.
using ResultsBytes = std::function<void(std::string_view bytes)>;

/// The lines `saveResultsFile` writes, as text for standard output: UTF-8 without byte-order mark,
/// each line ended by LF; handed to `put` a few megabytes at a time.
void writeResultsText(const Results& totals, const TableModel& table, const ResultsBytes& put);

/// The same bytes as `saveResultsFile` writes for the table that `VyplnTabulku(results, decimalSeparator)`
/// builds, written from the results list itself, without building the table.
void saveResultsList(const std::filesystem::path& file, const Results& results, char16_t decimalSeparator);

/// Load, after the results list has been emptied: reads the file into `results` (D, Subd, then the
/// rows one by one). Throws the specified texts on failure, leaving what was read before it.
void loadResultsFile(const std::filesystem::path& file, Results& results, char16_t decimalSeparator);

} // namespace orvalis
