/*
 * Supplies the optional table columns by taking the export's headers and cells from position
 * ColumnCount on, so the export's column order decides what each extra column holds. Shown text
 * and sort value both come from cellOf, while sortByExtraColumn works on the results list itself.
 * An empty cell has the value NaN throughout.
 */
#include "results/extracolumns.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include "analysis/text/numformat.h"

namespace orvalis {

namespace {

ExportCell cellOf(const TableModel& table, size_t row, int extra)
{
    // Table rows count from 1, so row 1 reads shown row 0; row 0 must be turned away before the
    // subtraction wraps round.
    if (row == 0 || row > table.shownRows() || extra < 0 || extra >= kExtraColumns)
        return {};
    const size_t r = row - 1;
    const auto& texts = table.shownTexts();
    const uint32_t id = table.shownRowId(r);
    const TextMeasures* measures = texts && id < texts->rows.size() ? &texts->rows[id] : nullptr;
    const ExportRow exported { table.shownText(r), table.shownRecord(r), measures };
    return exportCells(exported, table.shownD(), table.shownSubd())[static_cast<size_t>(ColumnCount + extra)];
}

} // namespace

std::u16string_view extraHeader(int extra)
{
    // Built once without "File", whose extra first column would shift each position by one.
    static const std::vector<std::u16string_view> header = exportHeader(false);
    return extra >= 0 && extra < kExtraColumns ? header[static_cast<size_t>(ColumnCount + extra)]
                                               : std::u16string_view();
}

std::u16string extraCell(const TableModel& table, size_t row, int extra)
{
    const ExportCell cell = cellOf(table, row, extra);
    switch (cell.kind) {
    case ExportCell::Count:
    case ExportCell::Real:
        return formatGeneral(cell.value, table.shownDecimalSeparator());
    default:
        return {};
    }
}

double extraValue(const TableModel& table, size_t row, int extra)
{
    const ExportCell cell = cellOf(table, row, extra);
    return cell.kind == ExportCell::Count || cell.kind == ExportCell::Real
        ? cell.value
        : std::numeric_limits<double>::quiet_NaN();
}

void sortByExtraColumn(Results& results, int extra, bool descending)
{
    const size_t rows = results.Data.count();
    if (extra < 0 || extra >= kExtraColumns)
        return;
    const auto& texts = results.texts;
    // Each key needs a whole row of cells computed, so it is worked out once per row and not in
    // every comparison.
    std::vector<double> keys(rows);
    for (size_t r = 0; r < rows; ++r) {
        const ResultsList::Row& row = results.Data.rows()[r];
        const TextMeasures* measures = texts && row.id < texts->rows.size() ? &texts->rows[row.id] : nullptr;
        const ExportCell cell = exportCells(ExportRow { ResultsList::textOf(row), row.data, measures },
            results.D, results.Subd)[static_cast<size_t>(ColumnCount + extra)];
        keys[r] = cell.kind == ExportCell::Count || cell.kind == ExportCell::Real
            ? cell.value
            : std::numeric_limits<double>::quiet_NaN();
    }
    std::vector<uint32_t> order(rows);
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        // NaN compares false with everything and would break the ordering std::stable_sort
        // requires, so empties are settled first. Two empties count as equal. Descending, the keys
        // 2, empty, 5 become 5, 2, empty.
        const bool emptyA = std::isnan(keys[a]), emptyB = std::isnan(keys[b]);
        if (emptyA || emptyB)
            return !emptyA && emptyB;
        return descending ? keys[a] > keys[b] : keys[a] < keys[b];
    });
    results.Data.reorder(order);
}

} // namespace orvalis
