// The upper tail of the binomial distribution.
#pragma once

#include <cstdint>

namespace orvalis {

/// P(X >= k) for X ~ Bin(trials, p), 0 <= p <= 1: the sum of the point probabilities from k (or from 0
/// for the complement, whichever side holds the smaller sum) in extended precision, each started from
/// its logarithm, so that the result has the precision of a double.
double binomialUpperTail(uint64_t trials, uint64_t k, double p);

} // namespace orvalis
