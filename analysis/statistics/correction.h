// The correction for multiple comparisons: a run tests every word type of the reference list at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "results/resultslist.h"

namespace orvalis {

/// The tail probability of each limit when `m` word types are tested at tail probability `alpha`:
/// alpha itself for None, alpha / m for Bonferroni, -expm1(log1p(-2 alpha) / m) / 2 for Šidák (so that
/// the m two-sided tests together keep the family-wise level 1 - 2 alpha). Computed in doubles.
double correctedAlpha(double alpha, Correction correction, uint64_t m);

/// The name the user sees: "None", "Bonferroni", "Šidák".
std::u16string_view correctionName(Correction correction);

/// The command-line word: "none", "bonferroni", "sidak".
std::string_view correctionKeyword(Correction correction);
std::optional<Correction> correctionFromKeyword(std::string_view keyword);

} // namespace orvalis
