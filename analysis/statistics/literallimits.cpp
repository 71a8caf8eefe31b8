#include "analysis/statistics/literallimits.h"

#include <algorithm>

namespace orvalis {

ConfidenceLimits SpocitejMeze(uint32_t N, uint32_t K, uint32_t n, double alpha)
{
    // Only totals that wrapped past 2^32 can give a sample or a type larger than the corpus; the
    // hypergeometric model means nothing there, and the steps would not end. No evidence: MR 1.
    if (K > N || n > N)
        return ConfidenceLimits { 0,
            static_cast<uint32_t>(std::min<uint64_t>(uint64_t { n } + 1, UINT32_MAX)) };
    detail::NoLimitsTrace none;
    return detail::literalLimits(N, K, n, alpha, none);
}

double mrRule(uint32_t x, ConfidenceLimits limits)
{
    if (x >= limits.UCL)
        return static_cast<double>(x) / static_cast<double>(limits.UCL);
    if (x <= limits.LCL && limits.LCL > 0)
        return static_cast<double>(x) / static_cast<double>(limits.LCL);
    return 1.0;
}

} // namespace orvalis
