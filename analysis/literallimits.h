// The literal computation of the confidence limits, with hooks for tests that need its own values.
#pragma once

#include <cstdint>

#include "statistics.h"

namespace orvalis::detail {

/// Sees nothing; the computation then compiles to the plain steps.
struct NoLimitsTrace
{
    void phaseOne(double /*c*/) { }
    void start(int64_t /*s*/) { }
    void sum(double /*S*/, double /*upperTail*/) { }
    void stop(double /*stopValue*/) { }
};

/// The limits in doubles, every product and quotient left to right as written. `trace` sees each
/// point probability of phase 1, the start count, and in the walk each S with its 1 - (S - c) and
/// each stop value 1 - (S - c') — the values the decisions compare with alpha. Expects K <= N, n <= N.
template <typename Trace>
Meze literalLimits(uint32_t N32, uint32_t K32, uint32_t n32, double alpha, Trace& trace)
{
    // Integer factors are formed exactly in 64 bits and converted exactly to doubles (the build forbids
    // contraction into FMA).
    const auto d = [](int64_t v) { return static_cast<double>(v); };
    const int64_t N = N32, K = K32, n = n32;

    // Phase 1: the probability of the start count s for the sample of K tokens.
    double c = 1.0;
    int64_t s = 0;
    for (int64_t j = 1; j <= K; ++j) {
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
    trace.start(s);

    // Phase 2: the walk upward from s.
    Meze m;
    bool lclFound = false;
    bool uclFound = false;
    double S = 0.0;
    int64_t i = s;
    for (;;) {
        S = S + c;
        trace.sum(S, 1.0 - (S - c));
        if (!lclFound && S > alpha) {
            m.LCL = i == 0 ? 0 : static_cast<uint32_t>(i - 1);
            lclFound = true;
        }
        if (!uclFound && alpha > 1.0 - (S - c)) {
            m.UCL = static_cast<uint32_t>(i);
            uclFound = true;
        }
        c = c * d(K - i) / d(i + 1) * d(n - i) / d(N - K - n + i + 1);
        i = i + 1;
        trace.stop(1.0 - (S - c));
        if (i == n + 1 || alpha > 1.0 - (S - c))
            break;
    }
    if (!uclFound)
        m.UCL = static_cast<uint32_t>(i);
    return m;
}

} // namespace orvalis::detail
