// The confidence limits of one group and the MR rule: the literal computation that every faster way
// of computing the limits must equal.
#pragma once

#include <cstdint>

namespace orvalis {

/// Lower and upper confidence limit of one group.
struct ConfidenceLimits
{
    uint32_t LCL = 0;
    uint32_t UCL = 0;
    bool operator==(const ConfidenceLimits&) const = default;
};

/// The confidence limits of the count of a type that occurs n times in N tokens, in a sample of K
/// tokens, at tail probability alpha: the literal computation in doubles, every product and quotient
/// left to right. Groups with n + K > N start at the smallest possible count n + K - N. Groups whose
/// sample or count exceeds the corpus, possible only when totals wrapped past 2^32, get the limits
/// 0 and n + 1: MR 1 for every count.
ConfidenceLimits SpocitejMeze(uint32_t N, uint32_t K, uint32_t n, double alpha);

/// MR of an observed count x against the group's limits.
double mrRule(uint32_t x, ConfidenceLimits limits);

} // namespace orvalis
