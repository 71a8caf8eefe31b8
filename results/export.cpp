/*
 * Chooses the writer for an export by the file name's ending: exportTable asks exportKindOf and
 * calls writeXlsx for a workbook, writeCsv otherwise.
 */
#include "results/export.h"

#include <algorithm>
#include <cctype>

#include "results/export_csv.h"
#include "results/export_xlsx.h"

namespace orvalis {

std::optional<ExportKind> exportKindOf(const std::filesystem::path& file)
{
    std::string extension = file.extension().string();
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF.
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".csv")
        return ExportKind::Csv;
    if (extension == ".xlsx")
        return ExportKind::Xlsx;
    return std::nullopt;
}

void exportTable(const std::filesystem::path& file, const ExportTable& table)
{
    if (exportKindOf(file) == ExportKind::Xlsx)
        writeXlsx(file, table);
    else
        writeCsv(file, table);
}

} // namespace orvalis
