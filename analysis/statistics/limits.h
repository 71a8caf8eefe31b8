// The confidence limits of one group and the MR rule: the literal computation that every faster way
// of computing the limits must equal.
#pragma once

#include <cstdint>

#include "analysis/base/count.h"

namespace orvalis {

/// Lower and upper confidence limit of one group.
struct ConfidenceLimits
{
    Count LCL = 0;
    Count UCL = 0;
    bool operator==(const ConfidenceLimits&) const = default;
};

/// The confidence limits of the count of a type that occurs n times in N tokens, in a sample of K
/// tokens, at tail probability alpha: the literal computation in doubles, every product and quotient
/// left to right. Groups with n + K > N start at the smallest possible count n + K - N. Groups whose
/// sample or count exceeds the corpus (a reference corpus that does not hold the explored text) get
/// the limits 0 and n + 1: MR 1 for every count. Exact for N up to 2^53 (`kMaxExactTotal`), where every
/// integer factor is a double exactly; the statistics refuse larger totals.
ConfidenceLimits SpocitejMeze(Count N, Count K, Count n, double alpha);

/// MR of an observed count x against the group's limits.
double mrRule(Count x, ConfidenceLimits limits);

} // namespace orvalis
