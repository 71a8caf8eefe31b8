// Save -> Load -> Save of a table the model can hold gives the same bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "analysis/textfile.h"
#include "results/resultsfile.h"
#include "results/tablemodel.h"

using namespace orvalis;

namespace {

std::string readAll(const std::string& file)
{
    std::string bytes;
    if (FILE* f = std::fopen(file.c_str(), "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string file = "/tmp/orvalis-roundtrip-fuzz-" + std::to_string(getpid()) + ".tsv";
    // Each row: 2 bytes text length, the text (UTF-16), a double, four counts.
    Results results;
    size_t at = 0;
    auto take = [&](void* out, size_t n) {
        if (at + n > size)
            return false;
        std::memcpy(out, data + at, n);
        at += n;
        return true;
    };
    take(&results.D, 4);
    take(&results.Subd, 4);
    for (;;) {
        uint16_t length;
        if (!take(&length, 2))
            break;
        length %= 64;
        std::u16string text;
        for (uint16_t i = 0; i < length; ++i) {
            char16_t c;
            if (!take(&c, 2))
                break;
            // Word types never hold a tab, a line break or U+0000.
            if (c == u'\t' || c == u'\r' || c == u'\n' || c == 0)
                c = u'x';
            text.push_back(c);
        }
        TDatova row;
        if (!take(&row.LPR, 8) || !std::isfinite(row.LPR) || row.LPR < 0)
            row.LPR = 1;
        take(&row.F, 4);
        take(&row.FSub, 4);
        take(&row.LCL, 4);
        take(&row.UCL, 4);
        results.Data.append(std::move(text), row);
    }
    TableModel table;
    table.VyplnTabulku(results, u'.');
    saveResultsFile(file, results, table);
    const std::string first = readAll(file);

    Results loaded;
    loadResultsFile(file, loaded, u'.');
    TableModel again;
    again.VyplnTabulku(loaded, u'.');
    saveResultsFile(file, loaded, again);
    if (readAll(file) != first)
        std::abort();
    return 0;
}
