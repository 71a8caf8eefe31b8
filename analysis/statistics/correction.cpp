/*
 * Divides a tail probability among simultaneous tests, and maps each correction to its names and
 * back from its keyword.
 */
#include "analysis/statistics/correction.h"

#include <cmath>

namespace orvalis {

double correctedAlpha(double alpha, Correction correction, uint64_t m)
{
    const double comparisons = static_cast<double>(m);
    switch (correction) {
    case Correction::Bonferroni:
        return alpha / comparisons;
    case Correction::Sidak:
        // The pair expm1 and log1p avoids the cancellation in 1 - (1 - 2 alpha)^(1/m) at large m.
        // For alpha 0.025, m 2: (1 - sqrt(0.95)) / 2 = 0.01266, against Bonferroni's 0.0125.
        return -std::expm1(std::log1p(-2 * alpha) / comparisons) / 2;
    case Correction::None:
        break;
    }
    return alpha;
}

std::u16string_view correctionName(Correction correction)
{
    switch (correction) {
    case Correction::Bonferroni:
        return u"Bonferroni";
    case Correction::Sidak:
        return u"\u0160id\u00E1k";
    case Correction::None:
        break;
    }
    return u"None";
}

std::string_view correctionKeyword(Correction correction)
{
    switch (correction) {
    case Correction::Bonferroni:
        return "bonferroni";
    case Correction::Sidak:
        return "sidak";
    case Correction::None:
        break;
    }
    return "none";
}

std::optional<Correction> correctionFromKeyword(std::string_view keyword)
{
    // Matching is exact and case-sensitive; a new enumerator must join this list to be recognised.
    for (Correction c : { Correction::None, Correction::Bonferroni, Correction::Sidak })
        if (keyword == correctionKeyword(c))
            return c;
    return std::nullopt;
}

} // namespace orvalis
