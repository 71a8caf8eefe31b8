/*
 * Turns a results list or a shown table into a block of rows, and each row into typed cells that
 * are the same for every kind of export. The rows hold only views of the word types, so the list
 * or table must outlive the block, while the text measures stay alive through the block's own
 * share of them. Headers and cells are two separate lists matched by position alone.
 */
#include "results/exporttable.h"

#include <cmath>

#include "results/measures.h"

namespace orvalis {

namespace {

// Row ids index the text columns; an id past their end, or a block without columns, gives null.
const TextMeasures* textsOf(const ExportBlock& block, uint32_t id)
{
    return block.texts && id < block.texts->rows.size() ? &block.texts->rows[id] : nullptr;
}

} // namespace

ExportBlock exportBlock(const Results& results, std::u16string file)
{
    ExportBlock block { std::move(file), results.D, results.Subd, results.significance, {}, results.texts };
    block.rows.reserve(results.Data.count());
    results.Data.forEachRow([&block](const ResultsList::Row& row) {
        // The block got its share of the columns before any row was added, so these pointers lead
        // into memory it keeps alive itself, even after the block is moved.
        block.rows.push_back(ExportRow { ResultsList::textOf(row), row.data, textsOf(block, row.id) });
    });
    return block;
}

ExportBlock exportBlock(const TableModel& table)
{
    return exportBlock(table, table.shownTexts());
}

ExportBlock exportBlock(const TableModel& table, std::shared_ptr<const TextColumns> texts)
{
    ExportBlock block { {}, table.shownD(), table.shownSubd(), table.shownSignificance(), {},
        std::move(texts) };
    block.rows.reserve(table.shownRows());
    for (size_t row = 0; row < table.shownRows(); ++row)
        block.rows.push_back(ExportRow {
            table.shownText(row), table.shownRecord(row), textsOf(block, table.shownRowId(row)) });
    return block;
}

std::vector<std::u16string_view> exportHeader(bool batch)
{
    // A column added or moved here needs the same change in exportCells and in kExportColumns.
    std::vector<std::u16string_view> header { u"Word type", u"MR", u"Freq. in reference",
        u"Freq. in explored text", u"Lower confidence limit", u"Upper confidence limit",
        u"Per million in reference", u"Per million in explored text", u"Log Ratio", u"%DIFF",
        u"Log-likelihood", u"p (log-likelihood)", u"Explored texts with it", u"Range in explored texts (%)",
        u"DP in explored texts", u"Reference texts with it", u"Text MR", u"Text lower confidence limit",
        u"Text upper confidence limit", u"MR without its largest text" };
    if (batch)
        header.insert(header.begin(), u"File");
    return header;
}

namespace {

ExportCell count(Count value)
{
    return countCell(value);
}

ExportCell count(int64_t value)
{
    // A negative number marks a count that was not made, so the cell stays empty instead of
    // showing 0.
    if (value < 0)
        return ExportCell {};
    return countCell(static_cast<uint64_t>(value));
}

ExportCell real(std::optional<double> value)
{
    // NaN and infinity are treated like a missing value, so no cell holds a number that cannot be
    // written.
    if (!value || !std::isfinite(*value))
        return ExportCell {};
    return ExportCell { ExportCell::Real, {}, *value };
}

} // namespace

std::array<ExportCell, kExportColumns> exportCells(const ExportRow& row, const ExportBlock& block)
{
    return exportCells(row, block.D, block.Subd);
}

std::array<ExportCell, kExportColumns> exportCells(const ExportRow& row, Count D, Count Subd)
{
    const Measures m = computeMeasures(row.data, D, Subd);
    // Default measures stand in for a row without its own, which spares the list below a null
    // check per cell.
    const TextMeasures t = row.texts ? *row.texts : TextMeasures {};
    return { ExportCell { ExportCell::Text, row.type, 0 }, real(row.data.LPR), count(row.data.F),
        count(row.data.FSub), count(row.data.LCL), count(row.data.UCL), real(m.perMillionReference),
        real(m.perMillionExplored), real(m.logRatio), real(m.percentDiff), real(m.logLikelihood),
        real(m.logLikelihoodP), count(t.exploredTexts), real(t.range), real(t.dp), count(t.referenceTexts),
        real(t.textMR), count(t.textLCL), count(t.textUCL), real(t.mrWithoutLargest) };
}

} // namespace orvalis
