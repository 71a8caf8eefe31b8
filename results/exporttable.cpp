#include "results/exporttable.h"

#include <cmath>

#include "results/measures.h"

namespace orvalis {

ExportBlock exportBlock(const Results& results, std::u16string file)
{
    ExportBlock block { std::move(file), results.D, results.Subd, results.significance, {} };
    block.rows.reserve(results.Data.count());
    for (const auto& row : results.Data.rows())
        block.rows.push_back(ExportRow { results.Data.textOf(row), row.data });
    return block;
}

ExportBlock exportBlock(const TableModel& table)
{
    ExportBlock block { {}, table.shownD(), table.shownSubd(), table.shownSignificance(), {} };
    block.rows.reserve(table.shownRows());
    for (size_t row = 0; row < table.shownRows(); ++row)
        block.rows.push_back(ExportRow { table.shownText(row), table.shownRecord(row) });
    return block;
}

std::vector<std::u16string_view> exportHeader(bool batch)
{
    std::vector<std::u16string_view> header { u"Word type", u"MR", u"Freq. in reference",
        u"Freq. in explored text", u"Lower confidence limit", u"Upper confidence limit",
        u"Per million in reference", u"Per million in explored text", u"Log Ratio", u"%DIFF",
        u"Log-likelihood", u"p (log-likelihood)" };
    if (batch)
        header.insert(header.begin(), u"File");
    return header;
}

namespace {

ExportCell count(uint32_t value)
{
    return ExportCell { ExportCell::Count, {}, static_cast<double>(value) };
}

ExportCell real(std::optional<double> value)
{
    if (!value || !std::isfinite(*value))
        return ExportCell {};
    return ExportCell { ExportCell::Real, {}, *value };
}

} // namespace

std::array<ExportCell, kExportColumns> exportCells(const ExportRow& row, const ExportBlock& block)
{
    const Measures m = computeMeasures(row.data, block.D, block.Subd);
    return { ExportCell { ExportCell::Text, row.type, 0 }, real(row.data.LPR), count(row.data.F),
        count(row.data.FSub), count(row.data.LCL), count(row.data.UCL), real(m.perMillionReference),
        real(m.perMillionExplored), real(m.logRatio), real(m.percentDiff), real(m.logLikelihood),
        real(m.logLikelihoodP) };
}

} // namespace orvalis
