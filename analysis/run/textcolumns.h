// The text columns of rows shown after a run: the run's files counted again by texts, for an export
// that asks for them once the run is over.
#pragma once

#include <memory>

#include "analysis/run/run.h"
#include "results/resultslist.h"

namespace orvalis {

/// The text measures of the rows of `results`, which a single-mode run with `settings` (its name lists
/// as the run left them) gave: the files counted again by texts, by the rows' numbers. Null for a batch
/// run, for an explored side without texts (a frequency list of format 5), and when the files no longer
/// give the rows' totals and word types (they changed since the run). Throws as the run does when a file
/// cannot be read.
std::shared_ptr<const TextColumns> countTextColumns(
    const RunSettings& settings, const Results& results, const AnsiCodePage& ansiCodePage);

} // namespace orvalis
