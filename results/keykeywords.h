// Key keywords of a batch run: the word types that are keywords (MR above 1) of many of its files, with
// the chance of being so in as many files if no file had any.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "results/exportsettings.h"
#include "results/resultslist.h"

namespace orvalis {

class KeyKeywords
{
public:
    /// Counts one analysed file: each word type of its rows with MR above 1. The tail probability comes
    /// from the file's confidence level as used, α = (100 - level) / 200, uncorrected.
    void addFile(const Results& rows);
    /// What the run calls after each file that reaches the statistics (`RunEnvironment::onBatchRows`).
    std::function<void(const std::u16string& file, Results&& rows)> collector();

    struct Row
    {
        std::u16string type;
        uint64_t files = 0; // k: files where it is key
        double share = 0; // 100 k / F
        double chanceBound = 0; // P(Bin(F, α) >= k)
    };
    /// One row per word type key in at least one file: k descending, then the bound ascending, then the
    /// word type by UTF-16 code units.
    std::vector<Row> rows() const;

    uint64_t filesAnalysed() const { return files_; }
    double alpha() const { return alpha_; }
    double level() const { return level_; }

private:
    std::unordered_map<std::u16string, uint64_t> key_;
    uint64_t files_ = 0;
    double level_ = 95;
    double alpha_ = 0.025;
};

/// Writes the key keywords as CSV or, for a name ending in ".xlsx", as a workbook with a Settings sheet
/// (`settings` of the run, the level, α and F), safely; throws "Cannot create file ..." on failure.
void writeKeyKeywords(
    const std::filesystem::path& file, const KeyKeywords& keys, const ExportSettings& settings);

} // namespace orvalis
