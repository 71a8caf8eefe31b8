#include "analysis/statistics/literallimits.h"

#include <algorithm>

namespace orvalis {

ConfidenceLimits SpocitejMeze(Count N, Count K, Count n, double alpha)
{
    // Only a reference corpus that does not hold the explored text can give a sample or a type larger
    // than the corpus; the hypergeometric model means nothing there, and the steps would not end. No
    // evidence: MR 1.
    if (K > N || n > N)
        return ConfidenceLimits { 0, n == kMaxCount ? n : n + 1 };
    detail::NoLimitsTrace none;
    return detail::literalLimits(N, K, n, alpha, none);
}

double mrRule(Count x, ConfidenceLimits limits)
{
    if (x >= limits.UCL)
        return static_cast<double>(x) / static_cast<double>(limits.UCL);
    if (x <= limits.LCL && limits.LCL > 0)
        return static_cast<double>(x) / static_cast<double>(limits.LCL);
    return 1.0;
}

} // namespace orvalis
