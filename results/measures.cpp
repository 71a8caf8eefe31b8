#include "results/measures.h"

#include <algorithm>
#include <cmath>

namespace orvalis {

namespace {

/// O ln(O / E), with 0 ln 0 = 0.
double term(double observed, double expected)
{
    return observed == 0 ? 0.0 : observed * std::log(observed / expected);
}

} // namespace

Measures computeMeasures(Count F, Count x, Count K, int64_t R)
{
    Measures m;
    const double f = static_cast<double>(F), sub = static_cast<double>(x), k = static_cast<double>(K),
                 r = static_cast<double>(R);
    // With R = 0 the explored text is the whole corpus: there is nothing to compare it with, and the
    // measures of both sides are left empty. Totals that do not hold the row's counts (a results file
    // can carry any) leave them empty too.
    if (K == 0 || x > K || R <= 0 || F > static_cast<Count>(R))
        return m;
    m.perMillionExplored = sub / k * 1e6;
    m.perMillionReference = f / r * 1e6;

    // Both ratios are undefined for a type absent from both sides. Otherwise a zero count stands for half
    // a token in the larger of the two corpora, so that its relative frequency stays below that of one
    // token on either side and the sign always follows x / K - F / R.
    if (x != 0 || F != 0) {
        const double half = 0.5 / std::max(k, r);
        const double relX = x == 0 ? half : sub / k;
        const double relF = F == 0 ? half : f / r;
        m.logRatio = std::log2(relX / relF);

        const double pmF = (F == 0 ? 1e-18 : f) / r * 1e6;
        m.percentDiff = x == 0 ? -100.0 : (*m.perMillionExplored - pmF) * 100 / pmF;
    }

    // The 2 x 2 table: the type and all other tokens (rows) in the explored text and the rest (columns).
    const double n = k + r;
    const double typeTotal = sub + f, otherTotal = n - typeTotal;
    const double g2 = 2
        * (term(sub, typeTotal * k / n) + term(f, typeTotal * r / n) + term(k - sub, otherTotal * k / n)
            + term(r - f, otherTotal * r / n));
    const double clamped = g2 < 0 ? 0.0 : g2; // rounding can leave a hair below zero
    m.logLikelihood = clamped;
    m.logLikelihoodP = std::erfc(std::sqrt(clamped / 2));
    return m;
}

Measures computeMeasures(const TDatova& row, Count D, Count Subd)
{
    const int64_t R = D < Subd ? -1 : static_cast<int64_t>(std::min<Count>(D - Subd, INT64_MAX));
    return computeMeasures(row.F, row.FSub, Subd, R);
}

} // namespace orvalis
