// The columns a table can show beside its six: the measures of the export and those with texts as the
// units, in the export's order. Hidden until asked for; the results file never holds them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "results/columns.h"
#include "results/exporttable.h"
#include "results/resultslist.h"
#include "results/tablemodel.h"

namespace orvalis {

inline constexpr int kExtraColumns = kExportColumns - ColumnCount;
/// The first of the extra columns that needs the texts counted.
inline constexpr int kFirstTextColumn = 6;

/// The header of extra column `extra` (0 to kExtraColumns - 1): the export's header.
std::u16string_view extraHeader(int extra);

/// The cell of extra column `extra` of a table row (1 and up) as shown: a count in digits, a real in the
/// general number format, empty where undefined.
std::u16string extraCell(const TableModel& table, size_t row, int extra);

/// The value an extra column sorts by (NaN where empty).
double extraValue(const TableModel& table, size_t row, int extra);

/// Sorts the results list by extra column `extra`, rows with an empty cell last in either direction,
/// equal values in the order they had.
void sortByExtraColumn(Results& results, int extra, bool descending);

} // namespace orvalis
