// The literal computation of the confidence limits, with hooks for tests that need its own values.
#pragma once

#include <cstdint>

#include "analysis/statistics/limits.h"

namespace orvalis::detail {

/// Sees nothing; the computation then compiles to the plain steps.
struct NoLimitsTrace
{
    void phaseOne(double /*c*/) { }
    void start(int64_t /*s*/) { }
    void sum(double /*S*/, double /*upperTail*/) { }
    void stop(double /*stopValue*/) { }
};

/// Where the first phase ends: the point probability c of the start count s for the whole sample.
struct PhaseOneEnd
{
    double c = 1.0;
    int64_t s = 0;
};

/// One sample size j of the first phase: c, the probability of the start count s for j - 1 tokens,
/// becomes that for j tokens, and the start count moves up one where c falls below 1e-280.
template <typename Trace>
inline void literalPhaseOneStep(int64_t N, int64_t n, int64_t j, double& c, int64_t& s, Trace& trace)
{
    // Integer factors are formed exactly in 64 bits and converted exactly to doubles (the build forbids
    // contraction into FMA).
    const auto d = [](int64_t v) { return static_cast<double>(v); };
    if (N - n + 1 + s - j == 0) {
        // n + K > N: count s cannot occur in a sample of j tokens. Step to the smallest possible
        // count exactly, sample size and count together, where the steps below would give 0 / 0.
        c = c * d(n - s) / d(s + 1) * d(j) / d(N + 1 - j);
        s = s + 1;
    } else {
        c = c * d(N - n + 1 + s - j) / d(N + 1 - j);
        if (s >= 1)
            c = c * d(j) / d(j - s);
    }
    trace.phaseOne(c);
    if (c < 1e-280) {
        c = c * d(j - s) / d(s + 1) * d(n - s) / d(N - n - j + s + 1);
        s = s + 1;
        trace.phaseOne(c);
    }
}

/// Phase 1: the probability of the start count s for the sample of K tokens.
template <typename Trace> PhaseOneEnd literalPhaseOne(Count corpus, Count sample, Count type, Trace& trace)
{
    const auto N = static_cast<int64_t>(corpus), K = static_cast<int64_t>(sample),
               n = static_cast<int64_t>(type);
    PhaseOneEnd end;
    for (int64_t j = 1; j <= K; ++j)
        literalPhaseOneStep(N, n, j, end.c, end.s, trace);
    trace.start(end.s);
    return end;
}

/// Phase 2: the walk upward from the start count, summing the point probabilities until both limits
/// are decided.
template <typename Trace>
ConfidenceLimits literalPhaseTwo(
    Count corpus, Count sample, Count type, double alpha, PhaseOneEnd from, Trace& trace)
{
    const auto d = [](int64_t v) { return static_cast<double>(v); };
    const auto N = static_cast<int64_t>(corpus), K = static_cast<int64_t>(sample),
               n = static_cast<int64_t>(type);
    ConfidenceLimits m;
    bool lclFound = false;
    bool uclFound = false;
    double S = 0.0;
    double c = from.c;
    int64_t i = from.s;
    for (;;) {
        S = S + c;
        trace.sum(S, 1.0 - (S - c));
        if (!lclFound && S > alpha) {
            m.LCL = i == 0 ? 0 : static_cast<Count>(i - 1);
            lclFound = true;
        }
        if (!uclFound && alpha > 1.0 - (S - c)) {
            m.UCL = static_cast<Count>(i);
            uclFound = true;
        }
        c = c * d(K - i) / d(i + 1) * d(n - i) / d(N - K - n + i + 1);
        i = i + 1;
        trace.stop(1.0 - (S - c));
        if (i == n + 1 || alpha > 1.0 - (S - c))
            break;
    }
    if (!uclFound)
        m.UCL = static_cast<Count>(i);
    return m;
}

/// The limits in doubles, every product and quotient left to right as written. `trace` sees each
/// point probability of phase 1, the start count, and in the walk each S with its 1 - (S - c) and
/// each stop value 1 - (S - c') — the values the decisions compare with alpha. Expects K <= N, n <= N.
template <typename Trace>
ConfidenceLimits literalLimits(Count N, Count K, Count n, double alpha, Trace& trace)
{
    return literalPhaseTwo(N, K, n, alpha, literalPhaseOne(N, K, n, trace), trace);
}

} // namespace orvalis::detail
