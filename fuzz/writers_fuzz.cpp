// Loads any bytes as a results file and exports it as CSV and as a workbook: every workbook part is
// well-formed XML, every text field a spreadsheet would run is kept text, and every plot label is text
// an SVG can hold.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "analysis/base/error.h"
#include "fuzz/scratch.h"
#include "plot/plotmodel.h"
#include "results/export_csv.h"
#include "results/export_xlsx.h"
#include "results/resultsfile.h"
#include "tests/support/xmlcheck.h"

using namespace orvalis;

namespace {

void check(bool condition, const std::string& what)
{
    if (!condition) {
        std::fprintf(stderr, "%s\n", what.c_str());
        std::abort();
    }
}

std::string escaped(std::u16string_view text)
{
    std::string out;
    for (char c : toUtf8(text)) {
        if (c == '<')
            out += "&lt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fuzz::ScratchFile file("writers-fuzz");
    static const fuzz::ScratchFile workbook("writers-fuzz-book");
    file.write(data, size);
    Results results;
    try {
        loadResultsFile(file.path(), results, u'.');
    } catch (const Error&) {
    }
    if (results.Data.count() > 2000)
        return 0; // the workbook of a few rows shows as much

    ExportTable table;
    table.batch = size % 2 == 1;
    table.blocks.push_back(exportBlock(
        results, table.batch && results.Data.count() > 0 ? std::u16string(results.Data.text(0)) : u"file"));
    const Lines records = csvRecords(table);
    check(records.size() == results.Data.count() + 1, "CSV records");
    for (size_t i = 1; i < records.size(); ++i) {
        const std::u16string_view record = records[i];
        const size_t at = record.starts_with(u'"') ? 1 : 0; // the first field, quoted or not
        const char16_t first = record.size() > at ? record[at] : u' ';
        check(std::u16string_view(u"=+-@\t\r").find(first) == std::u16string_view::npos, "CSV field runs");
    }

    try {
        writeXlsx(workbook.path(), table);
    } catch (const Error& e) {
        check(false, e.what());
    }
    const std::string bytes = workbook.read();
    const std::string problem = test::workbookXmlProblem(bytes);
    check(problem.empty(), "workbook: " + problem);

    // The labels of a plot, as an SVG holds its texts.
    for (size_t row = 0; row < std::min<size_t>(results.Data.count(), 30); ++row) {
        const std::string svg = "<text>" + escaped(plot::plotLabel(results.Data.text(row))) + "</text>";
        check(test::xmlProblem(svg).empty(), "label: " + test::xmlProblem(svg));
    }
    return 0;
}
