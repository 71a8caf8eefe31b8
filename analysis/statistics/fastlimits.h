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

/// certifiedLimits for the groups of one corpus, sample and level, one after another. Where a group's
/// count and mode lie near the previous group's, the probability at its mode comes from the previous
/// one by the exact ratios of neighbouring probabilities, its rounding error carried along, instead of
/// from the saddle-point expansion: most of the cost of a small group, where neighbouring groups in order
/// of count are a count apart. Whatever it certifies is SpocitejMeze's answer; a group it does not
/// certify may be one that certifiedLimits would (the carried error can be a little larger).
class CertifiedLimitsInTurn
{
public:
    CertifiedLimitsInTurn(Count N, Count K, double alpha);

    std::optional<ConfidenceLimits> operator()(Count n);

private:
    Count N_, K_;
    double alpha_;
    double carryBudget_; // how much more error than a fresh start a carried one may have
    bool held_ = false; // whether the previous group left a probability to carry on from
    int64_t previousCount_ = 0, previousMode_ = 0;
    double previousProbability_ = 0.0, previousError_ = 0.0;
    double freshError_ = 0.0; // the error of the last start by the saddle-point expansion
};

} // namespace orvalis
