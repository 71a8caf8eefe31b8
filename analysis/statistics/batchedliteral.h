// The literal computation of the confidence limits for many groups of one corpus and sample at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "analysis/statistics/limits.h"

namespace orvalis {

/// Groups whose first phases advance together, step by step, in one batch.
inline constexpr size_t kLiteralLanes = 32;

/// limits[g] = SpocitejMeze(N, K, counts[g], alpha) for every g, bit for bit. The first phases of up to
/// kLiteralLanes groups run interleaved, every lane with the literal computation's own operations in its
/// own order, so that their divisions overlap instead of waiting for one another; the rare steps where
/// a lane's start count moves are taken by the literal computation's own step. Expects as many limits as
/// counts.
void literalLimitsBatch(
    Count N, Count K, std::span<const Count> counts, double alpha, std::span<ConfidenceLimits> limits);

namespace detail {

struct PhaseOneEnd;

/// The first phase of up to kLiteralLanes groups of the counts n[0..lanes), interleaved: ends[l] is,
/// bit for bit, what literalPhaseOne(N, K, n[l]) returns.
void literalPhaseOneLanes(int64_t N, int64_t K, const int64_t* n, size_t lanes, PhaseOneEnd* ends);

} // namespace detail

} // namespace orvalis
