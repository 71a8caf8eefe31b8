#include "analysis/statistics/binomial.h"

#include <cmath>

namespace orvalis {

namespace {

/// log P(X = i), in long double.
long double logPoint(uint64_t trials, uint64_t i, long double p)
{
    const auto n = static_cast<long double>(trials);
    const auto x = static_cast<long double>(i);
    return std::lgamma(n + 1) - std::lgamma(x + 1) - std::lgamma(n - x + 1) + x * std::log(p)
        + (n - x) * std::log1p(-p);
}

} // namespace

double binomialUpperTail(uint64_t trials, uint64_t k, double p)
{
    if (k == 0 || p >= 1)
        return k <= trials ? 1.0 : 0.0;
    if (k > trials || p <= 0)
        return 0.0;
    const long double q = p;
    const long double odds = q / (1 - q);
    // The terms fall away from the mode on either side; each side is summed from the mode outward.
    const long double mean = static_cast<long double>(trials) * q;
    if (static_cast<long double>(k) > mean) {
        long double term = std::exp(logPoint(trials, k, q));
        long double sum = 0;
        for (uint64_t i = k; i <= trials && term > 0; ++i) {
            sum += term;
            if (term < sum * 1e-30L)
                break;
            term *= static_cast<long double>(trials - i) / static_cast<long double>(i + 1) * odds;
        }
        return static_cast<double>(sum);
    }
    // P(X >= k) = 1 - P(X <= k - 1), the lower sum taken from k - 1 down.
    long double term = std::exp(logPoint(trials, k - 1, q));
    long double sum = 0;
    for (uint64_t i = k - 1;; --i) {
        sum += term;
        if (i == 0 || term < sum * 1e-30L || term == 0)
            break;
        term *= static_cast<long double>(i) / static_cast<long double>(trials - i + 1) / odds;
    }
    return static_cast<double>(1 - sum);
}

} // namespace orvalis
