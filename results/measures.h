// The effect-size and significance measures that keyword studies report beside MR.
#pragma once

#include <cstdint>
#include <optional>

#include "results/resultslist.h"

namespace orvalis {

/// The measures of one row; a measure is empty where it is undefined. All are empty when R = 0 (the
/// explored text is the whole corpus) or when the totals cannot hold the row's counts.
struct Measures
{
    std::optional<double> perMillionReference; // F / R x 10^6
    std::optional<double> perMillionExplored; // x / K x 10^6
    // log2(rx / rF) with rx = x / K and rF = F / R, a zero count's relative frequency 0.5 / max(K, R);
    // empty when x = F = 0.
    std::optional<double> logRatio;
    // (pm_x - pm_F) x 100 / pm_F, F = 0 counted as 10^-18, exactly -100 when x = 0; empty when x = F = 0.
    std::optional<double> percentDiff;
    std::optional<double> logLikelihood; // G2 over the 2 x 2 table (x, F, K - x, R - F)
    std::optional<double> logLikelihoodP; // erfc(sqrt(G2 / 2)): chi-square, one degree of freedom
};

/// The measures of a row with x tokens of the type in the explored text (K tokens) and F tokens in the
/// rest of the reference corpus (R tokens). Computed in doubles.
Measures computeMeasures(Count F, Count x, Count K, int64_t R);

/// The measures of a results row, with K = Subd and R = D - Subd (-1 when Subd is larger; at most 2^63 - 1).
Measures computeMeasures(const TDatova& row, Count D, Count Subd);

} // namespace orvalis
