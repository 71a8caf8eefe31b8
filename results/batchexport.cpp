/*
 * Gathers the rows of a batch run file by file, then sorts each list in place and makes one export
 * block of it, in order of arrival.
 */
#include "results/batchexport.h"

#include "results/sorting.h"

namespace orvalis {

std::function<void(const std::u16string& file, Results&& rows)> BatchExport::collector()
{
    // Holds `this`, so the object must outlive the collector and stay where it is.
    return [this](const std::u16string& file, Results&& rows) { files_.emplace_back(file, std::move(rows)); };
}

ExportTable BatchExport::table(
    int key, bool descending, const TextCollator& collator, ExportSettings settings)
{
    ExportTable exported;
    exported.settings = std::move(settings);
    exported.batch = true;
    for (auto& [file, rows] : files_) {
        sortResults(rows.Data, key, descending, collator);
        exported.blocks.push_back(exportBlock(rows, file));
    }
    return exported;
}

} // namespace orvalis
