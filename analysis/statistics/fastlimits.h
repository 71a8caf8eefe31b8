// Confidence limits of one group at whole-vocabulary speed, equal bit for bit to SpocitejMeze.
#pragma once

#include <cstdint>
#include <optional>

#include "analysis/statistics/limits.h"

namespace orvalis {

/// The limits that SpocitejMeze(N, K, n, alpha) returns, for every input. Computed from the point
/// probability at the mode and the exact ratios of neighbouring probabilities; where a decision lies
/// within the rounding error of either computation, the group is computed by SpocitejMeze itself.
ConfidenceLimits fastConfidenceLimits(Count N, Count K, Count n, double alpha);

/// The fast limits when every decision is certain to agree with SpocitejMeze, else nothing.
std::optional<ConfidenceLimits> certifiedLimits(Count N, Count K, Count n, double alpha);

} // namespace orvalis
