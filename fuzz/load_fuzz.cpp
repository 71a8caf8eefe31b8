// Loads any bytes as a results file, under both decimal separators, and sorts and shows what it gave.
#include <cstddef>
#include <cstdint>

#include "analysis/base/error.h"
#include "fuzz/scratch.h"
#include "results/outputmodel.h"
#include "results/resultsfile.h"

using namespace orvalis;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fuzz::ScratchFile file("load-fuzz");
    static OutputModel model(TextCollator("en_US"), u'.');
    file.write(data, size);

    model.clearForLoad();
    try {
        model.load(file.path(), -1, true);
    } catch (const Error&) {
    }
    // Whatever a load left, complete or not, sorts by every key and shows in the table.
    for (int key = 0; key <= 5; ++key) {
        for (bool descending : { true, false }) {
            model.SeradData(key, descending);
            const TableModel& table = model.table();
            for (size_t row = 0; row < table.rowCount(); ++row)
                for (int column = 0; column < ColumnCount; ++column)
                    (void)table.cell(row, column);
        }
    }

    Results results;
    try {
        loadResultsFile(file.path(), results, u',');
    } catch (const Error&) {
    }
    return 0;
}
