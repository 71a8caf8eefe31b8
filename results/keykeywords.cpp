/*
 * Counts in how many files of a batch each word type is key, then ranks the word types and writes
 * them as a workbook or CSV. addFile only gathers counts; rows() works out shares and bounds
 * afresh from the files added so far, so it belongs after the last file. Both kinds of output take
 * their cells from cellsOf.
 */
#include "results/keykeywords.h"

#include <algorithm>

#include "analysis/files/safewrite.h"
#include "analysis/statistics/binomial.h"
#include "results/export.h"
#include "results/export_csv.h"
#include "results/export_xlsx.h"

namespace orvalis {

void KeyKeywords::addFile(const Results& rows)
{
    // A file without any key word type counts too, as it belongs in the total that shares and
    // bounds are based on.
    ++files_;
    level_ = rows.significance.level;
    // A level of 95 gives (100 - 95) / 200 = 0.025, one of the two tails. The last file added sets
    // the value used for all, so the files should share one level.
    alpha_ = (100.0 - level_) / 200.0;
    // Each row adds one, so the number is a count of files only while a word type has a single row
    // per file.
    for (const auto& row : rows.Data.rows())
        if (row.data.LPR > 1)
            ++key_[std::u16string(ResultsList::textOf(row))];
}

std::function<void(const std::u16string& file, Results&& rows)> KeyKeywords::collector()
{
    // The function holds a bare pointer to this object, which must outlive it and stay where it
    // is.
    return [this](const std::u16string&, Results&& rows) { addFile(rows); };
}

std::vector<KeyKeywords::Row> KeyKeywords::rows() const
{
    // Word types key in as many files share one bound.
    std::unordered_map<uint64_t, double> bounds;
    std::vector<Row> rows;
    rows.reserve(key_.size());
    for (const auto& [type, k] : key_) {
        auto [bound, added] = bounds.try_emplace(k, 0.0);
        if (added)
            bound->second = binomialUpperTail(files_, k, alpha_);
        // An entry in `key_` means a file was added, so `files_` is not zero here. Key in 3 of 4
        // files gives a share of 75.
        rows.push_back(
            Row { type, k, 100.0 * static_cast<double>(k) / static_cast<double>(files_), bound->second });
    }
    // The map has no fixed order, so ties must be settled fully for repeatable output. Equal file
    // counts have equal bounds, which leaves those ties to the word type.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (a.files != b.files)
            return a.files > b.files;
        if (a.chanceBound != b.chanceBound)
            return a.chanceBound < b.chanceBound;
        return a.type < b.type; // std::u16string compares code unit by code unit
    });
    return rows;
}

namespace {

const std::vector<std::u16string_view> kHeader { u"Word type", u"Files where key", u"Files analysed",
    u"Share of files (%)", u"Chance bound" };

std::vector<ExportCell> cellsOf(const KeyKeywords::Row& row, uint64_t files)
{
    // The first cell only views the row's word type, so the row must outlive its cells. The order
    // is that of kHeader.
    return { ExportCell { ExportCell::Text, row.type, 0 }, countCell(row.files), countCell(files),
        ExportCell { ExportCell::Real, {}, row.share },
        ExportCell { ExportCell::Real, {}, row.chanceBound } };
}

} // namespace

void writeKeyKeywords(
    const std::filesystem::path& file, const KeyKeywords& keys, const ExportSettings& settings)
{
    const std::vector<KeyKeywords::Row> rows = keys.rows();
    if (exportKindOf(file) == ExportKind::Xlsx) {
        XlsxSheet sheet;
        sheet.name = "Key keywords";
        sheet.header = kHeader;
        sheet.rows = rows.size();
        sheet.cells = [&](size_t r, std::vector<ExportCell>& cells) {
            cells = cellsOf(rows[r], keys.filesAnalysed());
        };
        ExportTable table;
        // A table without blocks, made only to hand the run's settings to settingRows.
        table.settings = settings;
        std::vector<SettingRow> setting = settingRows(table);
        setting.push_back({ u"Confidence level (%)", {}, keys.level() });
        setting.push_back({ u"Chance of being key in one file (alpha)", {}, keys.alpha() });
        setting.push_back({ u"Files analysed", {}, static_cast<double>(keys.filesAnalysed()) });
        writeXlsxSheet(file, sheet, setting);
        return;
    }
    Lines records;
    records.reserve(rows.size() + 1);
    std::u16string header;
    for (const std::u16string_view name : kHeader) {
        if (!header.empty())
            header += u',';
        header += csvField(name);
    }
    records.push_back(std::move(header));
    for (const KeyKeywords::Row& row : rows) {
        std::u16string record;
        for (const ExportCell& cell : cellsOf(row, keys.filesAnalysed())) {
            if (!record.empty())
                record += u',';
            record += csvCellText(cell);
        }
        records.push_back(std::move(record));
    }
    writeTextFile(file, records);
}

} // namespace orvalis
