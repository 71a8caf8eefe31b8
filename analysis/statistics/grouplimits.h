// The confidence limits of all groups of one statistics call, shared out among threads.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "analysis/base/progress.h"
#include "analysis/statistics/limits.h"

namespace orvalis {

/// SpocitejMeze(N, K, counts[g], alpha) for every group g, in the order given, on up to `threads`
/// threads. Every group is first tried by the fast limits, in order of count, a run of neighbouring
/// counts carrying the probability at the mode from one group to the next; those not certified are then
/// computed together by the batched literal computation, ordered by count so that groups whose start
/// counts move share batches. Each result lands in its group's own place: the outcome does not depend
/// on the number of threads. With `progress`, reports each group done there and stops early when
/// cancelled (then throws `Cancelled`).
std::vector<ConfidenceLimits> limitsOfGroups(Count N, Count K, std::span<const Count> counts, double alpha,
    unsigned threads, RunProgress* progress = nullptr);

} // namespace orvalis
