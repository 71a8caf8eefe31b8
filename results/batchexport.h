// The export of a batch run: the rows of every analysed file, gathered while the run goes on.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "results/collation.h"
#include "results/exporttable.h"
#include "results/resultslist.h"

namespace orvalis {

class BatchExport
{
public:
    /// What the run calls after each file that reaches the statistics (`RunEnvironment::onBatchRows`).
    std::function<void(const std::u16string& file, Results&& rows)> collector();

    /// Every file's rows, file by file, each sorted by `key` as the results of a single run would be;
    /// the table refers to the rows gathered here, so it lives no longer than this.
    ExportTable table(int key, bool descending, const TextCollator& collator, ExportSettings settings);

private:
    std::vector<std::pair<std::u16string, Results>> files_;
};

} // namespace orvalis
