// The export as an Excel workbook: sheet "Keywords" with the table, sheet "Settings" with how it was made.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "results/exporttable.h"

namespace orvalis {

/// One row of the Settings sheet: a label and a text or a number.
struct SettingRow
{
    std::u16string label;
    std::u16string text;
    std::optional<double> number; // written as a numeric cell in place of the text
};

/// The Settings sheet: the program and the time, the run settings (or the loaded results file), then for
/// each block of the table (headed by its file in batch mode) the correction, its m and the tail
/// probability used, and the totals N and K.
std::vector<SettingRow> settingRows(const ExportTable& table);

/// A text as a cell holds it, in UTF-8: what XML cannot carry (C0 controls but tab, LF and CR, U+FFFE,
/// U+FFFF, a lone surrogate) in the escaped form "_xHHHH_", the underscore of a literal "_xHHHH_" as
/// "_x005F_", and cut to the 32767 characters a cell may hold.
std::string xlsxCellText(std::u16string_view text);

/// One sheet of cells: its header, and its rows handed out one at a time (each asked for twice).
struct XlsxSheet
{
    const char* name = "Sheet1";
    std::vector<std::u16string_view> header;
    size_t rows = 0;
    std::function<void(size_t row, std::vector<ExportCell>& cells)> cells;
};

/// Writes a workbook of the sheet, its header bold, frozen and filtered, and a sheet "Settings" of
/// `settings`, safely (its temporary files beside it); throws "Cannot create file ..." on failure.
void writeXlsxSheet(
    const std::filesystem::path& file, const XlsxSheet& sheet, const std::vector<SettingRow>& settings);

/// Writes the workbook safely, its temporary files beside it; throws "Cannot create file ..." on failure.
void writeXlsx(const std::filesystem::path& file, const ExportTable& table);

} // namespace orvalis
