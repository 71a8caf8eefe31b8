#include "statistics.h"

namespace orvalis {

namespace {

inline double d(int64_t v) { return static_cast<double>(v); }

} // namespace

Meze SpocitejMeze(uint32_t N32, uint32_t K32, uint32_t n32, double alpha)
{
    // Integer factors are formed exactly in 64 bits and converted exactly to doubles; every product and
    // quotient is evaluated left to right as written (the build forbids contraction into FMA).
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
        if (c < 1e-280) {
            c = c * d(j - s) / d(s + 1) * d(n - s) / d(N - n - j + s + 1);
            s = s + 1;
        }
    }

    // Phase 2: the walk upward from s.
    Meze m;
    bool lclFound = false;
    bool uclFound = false;
    double S = 0.0;
    int64_t i = s;
    for (;;) {
        S = S + c;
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
        if (i == n + 1 || alpha > 1.0 - (S - c))
            break;
    }
    if (!uclFound)
        m.UCL = static_cast<uint32_t>(i);
    return m;
}

double mrRule(uint32_t x, Meze limits)
{
    if (x >= limits.UCL)
        return static_cast<double>(x) / static_cast<double>(limits.UCL);
    if (x <= limits.LCL && limits.LCL > 0)
        return static_cast<double>(x) / static_cast<double>(limits.LCL);
    return 1.0;
}

} // namespace orvalis
