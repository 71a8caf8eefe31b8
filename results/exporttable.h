// The table an export writes: the rows of one or more results with the measures beside MR, cell by
// cell, whatever the file kind.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "results/exportsettings.h"
#include "results/resultslist.h"
#include "results/tablemodel.h"

namespace orvalis {

/// One exported row: the word type and its record.
struct ExportRow
{
    std::u16string_view type; // held by the results list or the table it came from
    TDatova data;
    const TextMeasures* texts = nullptr; // held by the block's text columns; none when not counted
};

/// The rows of one analysed text with the totals and the tail probability they were computed with.
struct ExportBlock
{
    std::u16string file; // the explored file in batch mode
    Count D = 0;
    Count Subd = 0;
    Significance significance;
    std::vector<ExportRow> rows;
    std::shared_ptr<const TextColumns> texts; // the text measures of the rows, when they were counted
};

/// What an export writes: one block, or in batch mode one block per explored file, file by file.
struct ExportTable
{
    bool batch = false; // a first column "File"
    std::vector<ExportBlock> blocks;
    ExportSettings settings;
};

/// The rows of a results list, in its order.
ExportBlock exportBlock(const Results& results, std::u16string file = {});
/// The rows of a table as it was last built, in its order.
ExportBlock exportBlock(const TableModel& table);
/// The same with these text measures in place of the table's own.
ExportBlock exportBlock(const TableModel& table, std::shared_ptr<const TextColumns> texts);

/// The column headers, with "File" first in batch mode.
std::vector<std::u16string_view> exportHeader(bool batch);

/// One cell: empty where the value is undefined, a text, a count or a real.
struct ExportCell
{
    enum Kind { Empty, Text, Count, Real } kind = Empty;
    std::u16string_view text;
    double value = 0; // a real; a count as a double too
    uint64_t whole = 0; // a count, exactly
};

/// A count cell: the count exactly, and as a double for the workbook.
inline ExportCell countCell(uint64_t value)
{
    return ExportCell { ExportCell::Count, {}, static_cast<double>(value), value };
}

inline constexpr int kExportColumns = 20; // without the batch mode's "File"

/// The cells of a row (without the batch mode's file), in the order of the header.
std::array<ExportCell, kExportColumns> exportCells(const ExportRow& row, const ExportBlock& block);
/// The same with the totals given.
std::array<ExportCell, kExportColumns> exportCells(const ExportRow& row, Count D, Count Subd);

} // namespace orvalis
