// Confidence limits of one group at whole-vocabulary speed, equal bit for bit to SpocitejMeze.
#pragma once

#include <cstdint>
#include <optional>

#include "analysis/statistics/limits.h"

namespace orvalis {

/// The limits that SpocitejMeze(N, K, n, alpha) returns, for every input. Computed from the point
/// probability at the mode and the exact ratios of neighbouring probabilities; where a decision lies
/// within the rounding error of either computation, the group is computed by SpocitejMeze itself.
ConfidenceLimits fastConfidenceLimits(uint32_t N, uint32_t K, uint32_t n, double alpha);

/// The fast limits when every decision is certain to agree with SpocitejMeze, else nothing.
std::optional<ConfidenceLimits> certifiedLimits(uint32_t N, uint32_t K, uint32_t n, double alpha);

} // namespace orvalis
