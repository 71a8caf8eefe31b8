/*
 * Turns an export table into CSV records and writes them as a text file. csvRecords makes the
 * header, then one record per row, block after block, and csvCellText picks each cell's form by
 * its kind. Texts pass through csvTextField and then csvField, so the apostrophe is in place
 * before quoting is decided.
 */
#include "results/export_csv.h"

#include <charconv>

#include "analysis/files/safewrite.h"
#include "analysis/reading/textfile.h"
#include "analysis/text/numformat.h"

namespace orvalis {

std::u16string csvField(std::u16string_view text)
{
    if (text.find_first_of(u",\"\r\n") == std::u16string_view::npos)
        return std::u16string(text);
    std::u16string quoted = u"\"";
    for (char16_t c : text) {
        // An inner quote goes out twice: a"b becomes "a""b".
        if (c == u'"')
            quoted += u'"';
        quoted += c;
    }
    quoted += u'"';
    return quoted;
}

std::u16string csvTextField(std::u16string_view text)
{
    // Numbers do not come through here, so -1.5 keeps its plain minus, while the text =A1,B1
    // becomes "'=A1,B1".
    if (!text.empty() && std::u16string_view(u"=+-@\t\r").find(text.front()) != std::u16string_view::npos)
        return csvField(u"'" + std::u16string(text));
    return csvField(text);
}

std::u16string shortestReal(double value)
{
    // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308.
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::u16string(buffer, end) : std::u16string();
}

std::u16string csvCellText(const ExportCell& cell)
{
    switch (cell.kind) {
    case ExportCell::Text:
        return csvTextField(cell.text);
    case ExportCell::Count:
        return formatCount(cell.whole);
    case ExportCell::Real:
        return shortestReal(cell.value);
    case ExportCell::Empty:
        break;
    }
    return {};
}

Lines csvRecords(const ExportTable& table)
{
    size_t rows = 1;
    for (const ExportBlock& block : table.blocks)
        rows += block.rows.size();
    Lines records;
    records.reserve(rows);
    std::u16string header;
    for (std::u16string_view name : exportHeader(table.batch)) {
        if (!header.empty())
            header += u',';
        header += csvField(name);
    }
    records.push_back(std::move(header));
    for (const ExportBlock& block : table.blocks) {
        const std::u16string file = csvTextField(block.file);
        for (const ExportRow& row : block.rows) {
            std::u16string record;
            if (table.batch)
                record.append(file).push_back(u',');
            // A flag rather than record.empty(): in batch mode the record already holds the file
            // and its comma, and an empty first cell would lose the comma after it.
            bool first = true;
            for (const ExportCell& cell : exportCells(row, block)) {
                if (!first)
                    record += u',';
                first = false;
                record += csvCellText(cell);
            }
            records.push_back(std::move(record));
        }
    }
    return records;
}

void writeCsv(const std::filesystem::path& file, const ExportTable& table)
{
    // UTF-8 with byte-order mark and CR LF after every record: the lines of any text file this program
    // writes. A line break inside a quoted word type stays as it is, as RFC 4180 allows.
    writeTextFile(file, csvRecords(table));
}

} // namespace orvalis
