// Save -> Load -> Save of a table the model can hold gives the same bytes, under either decimal separator.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/input.h"
#include "fuzz/scratch.h"
#include "results/resultsfile.h"
#include "results/tablemodel.h"

using namespace orvalis;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fuzz::ScratchFile file("roundtrip-fuzz");
    // Each row: 2 bytes text length, the text (UTF-16), a double, four counts.
    Results results;
    fuzz::FieldReader input(data, size);
    const auto take = [&](void* out, size_t n) { return input.take(out, n); };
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
    for (char16_t separator : { u'.', u',' }) {
        TableModel table;
        table.VyplnTabulku(results, separator);
        saveResultsFile(file.path(), results, table);
        const std::string first = file.read();

        Results loaded;
        loadResultsFile(file.path(), loaded, separator);
        TableModel again;
        again.VyplnTabulku(loaded, separator);
        saveResultsFile(file.path(), loaded, again);
        if (file.read() != first)
            std::abort();
    }
    return 0;
}
