#include "analysis/statistics/fastlimits.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

// How the certificate works. SpocitejMeze decides by comparing alpha with two running values: S_i, its
// sum of the point probabilities c from its start count s up to i (LCL is one less than the first i
// with S_i > alpha), and T_i = 1 - (S_i - c_i), its P(X >= i) (UCL is the first i with alpha > T_i;
// the early stop after step i tests 1 - (S_i - c_{i+1}), never below T_{i+1}, so it only ends the walk
// where T_{i+1} decides anyway). S_i never falls as i grows, and T_i follows the falling P(X >= i)
// within a bound that grows with i; so both limits are fixed by where the exact cumulative values cross
// alpha, once the values on both sides of the crossing lie farther from alpha than the sum of:
//  - the literal computation's error: c_i is the exact probability times at most 4K + 4i rounding
//    factors (four per step of either phase: one step per sample size and one per move of the start
//    count), two fewer for each sample size that the first phase takes with its start count at 0
//    (two roundings there), S_i adds i - s roundings; and the counts below s, each left behind when its
//    probability fell below 1e-280 and smaller still at the full sample (it lies below the mean), hold less
//    than 2^53 * 1e-280 (the statistics refuse larger corpora). This takes for granted that its first phase
//    stays among normal doubles (it stays near 1e-280 and above, as the tests check);
//  - this computation's error: the probability at the mode by a saddle-point expansion with a bound
//    on every term, four roundings per step of the walk to either side, sums from the far ends inward,
//    and the tails beyond the walk bounded through log-concavity.
// A decision closer to alpha than that, and any input outside the range covered, goes to SpocitejMeze.

namespace orvalis {

namespace {

constexpr double kU = std::numeric_limits<double>::epsilon() / 2; // unit roundoff, 2^-53

__extension__ typedef unsigned __int128 Wide;

// A product of counts as a double, correctly rounded; the library's 128-bit conversion only when the
// product needs more than 64 bits.
double toDouble(Wide v)
{
    const auto low = static_cast<uint64_t>(v);
    return v == low ? static_cast<double>(low) : static_cast<double>(v);
}

// Below this the mass the literal computation leaves out could matter; such levels take the literal.
constexpr double kMinAlpha = 1e-200;
// Mass below the literal computation's start count: fewer than 2^53 counts, each below 1e-280.
constexpr double kLeftOutMass = 1e-264;
// Tails beyond the walk are cut once below this share of alpha, or of the literal computation's least
// error where that is more (see certifyFrom).
constexpr double kTailShare = 1e-20;
constexpr double kTailShareOfLiteralError = 1e-3;
// The walk gives up beyond this many counts to either side: 32 standard deviations of 2^17, which
// needs an explored text of more than 2^36 tokens; the literal computation takes such groups.
constexpr int64_t kMaxWalk = int64_t { 1 } << 22;

// The probability at the mode is carried from the previous group over at most this many steps of
// count and mode together, a quotient each; from about there on the saddle-point expansion costs as
// much (a whole vocabulary takes the same time within 1 % with 64).
constexpr int64_t kMaxCarry = 24;

// Bound on the relative error of k roundings, slightly enlarged for the rounding of the bound itself.
double gamma(double k)
{
    const double ku = k * kU;
    // Without a quotient where 1 / (1 - ku) <= 1.001002, as it always is in practice.
    return ku <= 1e-3 ? ku * 1.0012 : ku / (1.0 - ku) * 1.0001;
}

// log(m!) - (m log m - m + log(2 pi m) / 2) for m = 0..64 (the entry for 0 is unused).
constexpr double kStirlingError[65] = {
    0.0,
    0.08106146679532725821967,
    0.04134069595540929409382,
    0.02767792568499833914879,
    0.02079067210376509311152,
    0.01664469118982119216319,
    0.01387612882307074799875,
    0.01189670994589177009506,
    0.01041126526197209649748,
    0.009255462182712732917729,
    0.008330563433362871256469,
    0.007573675487951840794972,
    0.006942840107209529865664,
    0.00640899418800420706844,
    0.005951370112758847735624,
    0.005554733551962801371039,
    0.005207655919609640440718,
    0.004901395948434737860717,
    0.004629153749334028592427,
    0.004385560249232324268288,
    0.004166319691996922457463,
    0.003967954218640859617288,
    0.003787618068444434577867,
    0.003622960224683094707381,
    0.003472021382978766962945,
    0.003333155636728092875807,
    0.003204970228055038011184,
    0.003086278682608777063256,
    0.002976063983550408826021,
    0.002873449362352466387552,
    0.002777674929752693603595,
    0.002688078828531142867802,
    0.002604081919251656422419,
    0.002525175249756784364002,
    0.002450909735438118343142,
    0.002380887608234111985728,
    0.002314755290514683866814,
    0.002252197424337523742169,
    0.002192931843287834061024,
    0.002136705317752500195808,
    0.002083289938302421748749,
    0.002032480028256630669288,
    0.001984089497245795550019,
    0.001937949563995799461992,
    0.001893906789600634536901,
    0.001851821372993179516432,
    0.001811565668719630626983,
    0.001773022893912853868077,
    0.001736085996876597314982,
    0.001700656664196061708192,
    0.001666644446983365509949,
    0.001633965989907857695481,
    0.001602544349176320672132,
    0.001572308387716159704966,
    0.001543192237554763675286,
    0.001515134820843602919724,
    0.00148807942219713738351,
    0.001461973306045267715379,
    0.001436767373567118932068,
    0.001412415854510449022615,
    0.001388876029827013264717,
    0.00136610798158789604904,
    0.001344074367099040456088,
    0.001322740214528256115665,
    0.001302072737691049536271,
};

constexpr double kHalfLogTwoPi = 0.9189385332046727417803297;

// The Stirling error of m >= 1. Beyond the table the asymptotic series to its m^-9 term; the first
// term left out is below 1e-22 there.
double stirlingError(int64_t m)
{
    if (m <= 64)
        return kStirlingError[m];
    // One division; the polynomial in 1 / m^2 by products (the value is below 1/12, so the few roundings
    // more than in nested quotients stay far within the bound taken for it).
    const double y = 1.0 / static_cast<double>(m);
    const double y2 = y * y;
    return (1.0 / 12 - (1.0 / 360 - (1.0 / 1260 - (1.0 / 1680 - y2 * (1.0 / 1188)) * y2) * y2) * y2) * y;
}

// 1 / (2j + 1), each rounded once: one rounding more in a term of the series below.
constexpr auto kInverseOdd = [] {
    std::array<double, 64> inverse {};
    for (size_t j = 0; j < inverse.size(); ++j)
        inverse[j] = 1.0 / static_cast<double>(2 * j + 1);
    return inverse;
}();

struct Bounded
{
    double value = 0.0;
    double error = 0.0; // bound on |value - exact|
};

// x log(x / M) + M - x, the deviance term of the saddle-point expansion, for a count x >= 0 whose
// expectation is M = x - d. Near the expectation by the series in v = d / (x + M), which never
// subtracts large terms. d and M come with relative errors of at most 2u each.
Bounded deviance(double x, double d, double M)
{
    if (x == 0)
        return { M, 4 * kU * M };
    const double v = d / (x + M);
    if (std::fabs(v) < 0.1) {
        double s = d * v;
        double ej = 2 * x * v;
        const double v2 = v * v;
        double magnitude = std::fabs(s);
        double last = 0.0;
        for (int j = 1; j < 64; ++j) {
            ej *= v2;
            const double term = ej * kInverseOdd[j];
            magnitude += std::fabs(term);
            last = std::fabs(term);
            const double next = s + term;
            if (next == s)
                break;
            s = next;
        }
        // The tail after the last term is below a hundredth of it; d's own error moves the value by
        // about 4u of itself.
        return { s, 32 * kU * magnitude + last };
    }
    const double l = x * std::log(x / M);
    const double value = l + M - x;
    return { value, 16 * kU * (std::fabs(l) + M + x) };
}

// P(X = m) with a bound on its relative error: the hypergeometric probability as the product of
// Stirling expansions of its nine factorials, the large parts gathered into four deviance terms.
Bounded pointProbability(int64_t N, int64_t K, int64_t n, int64_t m)
{
    // Products of two counts need up to 106 bits; each is converted to a double with one rounding.
    const Wide uN = static_cast<uint64_t>(N), uK = static_cast<uint64_t>(K), un = static_cast<uint64_t>(n),
               um = static_cast<uint64_t>(m);
    const double dN = static_cast<double>(N);
    // The four cells of the table (type, other) x (sample, rest) and their expectations.
    const int64_t cell[4] = { m, n - m, K - m, N - n - K + m };
    const double expected[4] = {
        toDouble(un * uK) / dN,
        toDouble(un * (uN - uK)) / dN,
        toDouble((uN - un) * uK) / dN,
        toDouble((uN - un) * (uN - uK)) / dN,
    };
    // Every cell differs from its expectation by the same amount: d = (m N - n K) / N, formed exactly.
    const Wide mN = um * uN, nK = un * uK;
    const double d = mN >= nK ? toDouble(mN - nK) / dN : -(toDouble(nK - mN) / dN);
    const double sign[4] = { 1, -1, -1, 1 };

    double deviances = 0.0, error = 0.0, magnitude = 0.0;
    for (int k = 0; k < 4; ++k) {
        const Bounded b = deviance(static_cast<double>(cell[k]), sign[k] * d, expected[k]);
        deviances += b.value;
        error += b.error;
        magnitude += std::fabs(b.value);
    }

    // Stirling errors and the square-root factor of the nonzero factorials.
    const int64_t above[4] = { n, N - n, K, N - K };
    const int64_t below[5] = { N, cell[0], cell[1], cell[2], cell[3] };
    // The ratio of the products of the factorials' arguments, each below 2^265: one quotient of two
    // products, eight roundings.
    double stirling = 0.0, stirlingMagnitude = 0.0, numerator = 1.0, denominator = 1.0;
    int twoPi = 0;
    for (int k = 0; k < 5; ++k) {
        if (k < 4 && above[k] > 0) {
            const double e = stirlingError(above[k]);
            stirling += e;
            stirlingMagnitude += e;
            numerator *= static_cast<double>(above[k]);
            ++twoPi;
        }
        if (below[k] > 0) {
            const double e = stirlingError(below[k]);
            stirling -= e;
            stirlingMagnitude += e;
            denominator *= static_cast<double>(below[k]);
            --twoPi;
        }
    }
    const double logRatio = std::log(numerator / denominator);
    const double roots = 0.5 * logRatio + twoPi * kHalfLogTwoPi;

    const double logP = -deviances + stirling + roots;
    error += 16 * kU * stirlingMagnitude + 1e-21; // table, series and sums
    error += gamma(9) + 4 * kU * std::fabs(logRatio) + 16 * kU; // ratio, log, 2 pi term
    error += 8 * kU * (magnitude + stirlingMagnitude + std::fabs(roots)); // the sums into logP
    error *= 2; // for good measure
    // exp(e) - 1 <= e + e^2 for 0 <= e <= 1; larger errors fail every use of the value anyway.
    const double relative = (error <= 1 ? error * (1 + error) * (1 + 4 * kU) : std::expm1(error)) + 4 * kU;
    return { std::exp(logP), relative };
}

// How many of the first sample sizes the literal computation's first phase surely takes with its start
// count still at 0, rounding twice at each (four times at each later one): up to there its c, the
// probability of count 0 at sample size j, stays at or above 1e-280. The exact probability only falls
// as the sample grows and c lies within 2j roundings of it, so a j where the exact probability, less
// both errors, is above 1e-280 vouches for every sample size up to it.
//
// The exact probability of count 0 at sample size j is the product of 1 - n / (N - i) for i < j, at
// least (1 - x)^j with x = n / (N - j + 1), and log(1 - x) >= -x - x^2 for x <= 1/2: so it is above
// e^-640 (the last 2.4 of log(1e-279) = -642.4 left for the roundings of c, at most 2j of them, and of
// this test) wherever j x (1 + x) < 640. That bound lies within a factor 1 + x + j / N of the exact
// logarithm, so the sample sizes it gives up on lie within that share of the last one that vouches.
int64_t samplesAtStartZero(int64_t N, int64_t K, int64_t n)
{
    const double dN = static_cast<double>(N), dn = static_cast<double>(n);
    const auto vouches = [&](int64_t j) {
        if (n + j > N)
            return false;
        const double dj = static_cast<double>(j);
        const double x = dn / (dN - dj + 1) * (1 + 4 * kU);
        return x <= 0.5 && gamma(2 * dj) < 0.25 && dj * x * (1 + x) * (1 + 8 * kU) < 640;
    };
    if (vouches(K))
        return K;
    int64_t lo = 0, hi = K; // the sample of no tokens has c = 1
    while (hi - lo > 1) {
        const int64_t mid = lo + (hi - lo) / 2;
        (vouches(mid) ? lo : hi) = mid;
    }
    return lo;
}

// The ratios of neighbouring probabilities at count t of a group, P(t + 1) / P(t) and P(t - 1) / P(t):
// every factor an integer below 2^53, exact as a double; three roundings each.
struct Ratios
{
    double K, n, rest; // rest = N - K - n

    double up(double t) const { return ((K - t) * (n - t)) / ((t + 1) * (rest + t + 1)); }
    double down(double t) const { return (t * (rest + t)) / ((K - t + 1) * (n - t + 1)); }
};

// Whether the certificate covers the group at all. Beyond 2^53 the counts are no longer doubles
// exactly, and the bounds do not hold.
bool covered(Count corpus, Count sample, Count type, double alpha)
{
    return alpha >= kMinAlpha && alpha < 0.5 && sample >= 1 && type >= 1 && sample <= corpus && type <= corpus
        && corpus <= kMaxExactTotal;
}

// The support of X, and the mode from which the walk starts.
struct Support
{
    int64_t lo = 0, hi = 0, mode = 0;
};

Support supportOf(int64_t N, int64_t K, int64_t n)
{
    Support s;
    s.lo = std::max<int64_t>(0, n + K - N);
    s.hi = std::min(n, K);
    const double modeEstimate = std::floor(
        (static_cast<double>(K) + 1) * (static_cast<double>(n) + 1) / (static_cast<double>(N) + 2));
    s.mode = std::clamp(static_cast<int64_t>(modeEstimate), s.lo, s.hi);
    return s;
}

// Whether a probability at the mode is good enough to start from.
bool usable(const Bounded& start)
{
    return start.error < 1e-6 && start.value > 0;
}

// The certificate of a group from the probability at its mode.
std::optional<ConfidenceLimits> certifyFrom(
    int64_t N, int64_t K, int64_t n, double alpha, const Support& support, const Bounded& start)
{
    const int64_t lo = support.lo, hi = support.hi, m = support.mode;
    // Every bound below allows for the literal computation's rounding error, at least gamma(2K + 8) of
    // P(X <= i) and of 1 in P(X >= i): a tail cut below a thousandth of that moves no bound by more than
    // a thousandth, and saves a fifth of the walk.
    const double literalLeast = kTailShareOfLiteralError * gamma(2 * static_cast<double>(K) + 8);
    const double tolBelow = alpha * std::max(kTailShare, literalLeast);
    const double tolAbove = std::max(alpha * kTailShare, literalLeast);
    const double dN = static_cast<double>(N), dK = static_cast<double>(K), dn = static_cast<double>(n);

    // Walks down and up from the mode with the exact ratios of neighbouring probabilities, until the
    // rest of either tail is negligible; below and above are indexed by distance from the mode.
    // Buffers kept between calls: a vocabulary's groups need no allocation after the first few.
    thread_local std::vector<double> below, above;
    const auto tailBound = [&](double p, double r, int64_t k, double tol, double& tail) {
        // The ratios fall further down the tail (log-concavity): a geometric bound on the rest.
        const double rUp = r * (1 + 8 * kU);
        if (!(rUp < 1))
            return false;
        const double pUp = p * (1 + 2 * (start.error + gamma(4 * static_cast<double>(k))) + 8 * kU);
        const double bound = pUp * rUp / (1 - rUp) * (1 + 8 * kU);
        if (!(bound <= tol))
            return false;
        tail = bound;
        return true;
    };
    // Each walk writes through a pointer into its buffer, grown a block at a time.
    constexpr size_t kGrowth = 256;
    const auto grow = [](std::vector<double>& buffer, size_t used) {
        buffer.resize(std::max(buffer.size(), used + kGrowth));
        return buffer.data();
    };
    // Walks from the mode a count at a time towards `end` (step +1 or -1), by the ratio of each
    // probability to the one before, until the rest of the tail is below tol; returns how many
    // probabilities it holds, the mode's first, or 0 where it would run too far.
    const auto walk = [&](std::vector<double>& buffer, int64_t end, double step, auto ratio, double tol,
                          double& tail) -> size_t {
        double* out = grow(buffer, 0);
        size_t room = buffer.size(), size = 1;
        out[0] = start.value;
        double p = start.value, dt = static_cast<double>(m);
        for (int64_t t = m; t != end; t += static_cast<int64_t>(step), dt += step) {
            const double r = ratio(dt);
            if (p <= tol && tailBound(p, r, static_cast<int64_t>(size) - 1, tol, tail))
                break;
            if (size > static_cast<size_t>(kMaxWalk))
                return 0;
            p *= r;
            if (size == room) {
                out = grow(buffer, size);
                room = buffer.size();
            }
            out[size++] = p;
        }
        return size;
    };
    const Ratios ratios { dK, dn, dN - dK - dn };
    double tailBelow = 0.0, tailAbove = 0.0;
    const size_t belowSize = walk(
        below, lo, -1.0, [&](double t) { return ratios.down(t); }, tolBelow, tailBelow);
    const size_t aboveSize = walk(
        above, hi, 1.0, [&](double t) { return ratios.up(t); }, tolAbove, tailAbove);
    if (belowSize == 0 || aboveSize == 0)
        return std::nullopt;

    // The walked counts a..b: below holds m down to a, above holds m up to b.
    const int64_t a = m - static_cast<int64_t>(belowSize) + 1;
    const int64_t b = m + static_cast<int64_t>(aboveSize) - 1;
    const double* const belowValues = below.data();
    const double* const aboveValues = above.data();
    const auto prob = [&](int64_t i) { return i <= m ? belowValues[m - i] : aboveValues[i - m]; };

    // Relative error of every walked probability, and of the sums taken over them.
    const double walked = static_cast<double>(std::max(belowSize, aboveSize));
    const double eta = start.error + gamma(4 * walked) * (1 + start.error);
    const double rho = eta + gamma(static_cast<double>(b - a + 1)) * (1 + eta);
    if (!(rho < 1e-3))
        return std::nullopt;

    // The literal computation's error in S_i (against P(X <= i)) and in T_i (against P(X >= i)). Far in
    // the upper tail the error of its first phase, relative to the sum S_i near 1, is what limits the
    // certificate: two roundings per sample size counted where the start count surely stays at 0.
    const int64_t twice = samplesAtStartZero(N, K, n);
    const double phaseOneRoundings = 2 * static_cast<double>(twice) + 4 * static_cast<double>(K - twice);
    const auto literalSteps
        = [&](int64_t i) { return gamma(phaseOneRoundings + 5 * static_cast<double>(i) + 8); };
    const auto sure = [](double distance, double bound) { return distance > 1.25 * bound; };
    const double rhoOver = rho / (1 - rho);
    const auto sumError
        = [rhoOver](double value, double tail) { return rhoOver * (value + tail) * (1 + 8 * kU) + tail; };

    // Lower limit: P(X <= i) summed from the low end up to the first i where it passes alpha.
    const auto boundF = [&](double value, int64_t i) {
        const double e = sumError(value, tailBelow);
        return e + literalSteps(i) * (value + e) + kLeftOutMass;
    };
    double before = 0.0, F = 0.0;
    int64_t lclCrossing = a;
    for (; lclCrossing <= b; ++lclCrossing) {
        F = before + prob(lclCrossing);
        if (F > alpha)
            break;
        before = F;
    }
    if (lclCrossing > b || !sure(F - alpha, boundF(F, lclCrossing)))
        return std::nullopt;
    if (lclCrossing > lo && !sure(alpha - before, boundF(before, lclCrossing - 1)))
        return std::nullopt;

    // Upper limit: P(X >= i) summed from the high end down; the first i where it is below alpha is
    // one above the last where it is not. Beyond b it is the cut-off tail alone.
    // T_i = 1 - (S_i - c_i): S_i (at most 1) and c_i carry the relative error of the literal's steps,
    // the two roundings add up to 2u of 1, subnormal probabilities far out in the tail a few 1e-324.
    const auto boundG = [&](double value, int64_t i) {
        const double point = i < a ? tailBelow : i > b ? tailAbove : prob(i) * (1 + 2 * rho);
        return sumError(value, tailAbove) + (1 + point) * literalSteps(i) + 4 * kU + kLeftOutMass + 1e-300;
    };
    double after = 0.0, G = 0.0;
    int64_t uclCrossing = b + 1;
    for (; uclCrossing > a; --uclCrossing) {
        G = after + prob(uclCrossing - 1);
        if (G >= alpha)
            break;
        after = G;
    }
    if (uclCrossing == a || !sure(alpha - after, boundG(after, uclCrossing))
        || !sure(G - alpha, boundG(G, uclCrossing - 1)))
        return std::nullopt;

    ConfidenceLimits result;
    result.LCL = lclCrossing == 0 ? 0 : static_cast<Count>(lclCrossing - 1);
    result.UCL = static_cast<Count>(uclCrossing);
    return result;
}

} // namespace

std::optional<ConfidenceLimits> certifiedLimits(Count corpus, Count sample, Count type, double alpha)
{
    if (!covered(corpus, sample, type, alpha))
        return std::nullopt;
    const auto N = static_cast<int64_t>(corpus), K = static_cast<int64_t>(sample),
               n = static_cast<int64_t>(type);
    const Support support = supportOf(N, K, n);
    const Bounded start = pointProbability(N, K, n, support.mode);
    if (!usable(start))
        return std::nullopt;
    return certifyFrom(N, K, n, alpha, support, start);
}

CertifiedLimitsInTurn::CertifiedLimitsInTurn(Count N, Count K, double alpha)
    : N_(N)
    , K_(K)
    , alpha_(alpha)
    // At most a hundredth of the literal computation's least error, the roundings of its first phase.
    , carryBudget_(0.01 * gamma(2 * static_cast<double>(std::min<Count>(K, Count { 1 } << 50))))
{
}

std::optional<ConfidenceLimits> CertifiedLimitsInTurn::operator()(Count type)
{
    if (!covered(N_, K_, type, alpha_))
        return std::nullopt;
    const auto N = static_cast<int64_t>(N_), K = static_cast<int64_t>(K_), n = static_cast<int64_t>(type);
    const Support support = supportOf(N, K, n);
    const int64_t m = support.mode;
    Bounded start;
    bool carried = false;
    if (held_ && previousMode_ >= support.lo && previousMode_ <= support.hi
        && std::abs(n - previousCount_) + std::abs(m - previousMode_) <= kMaxCarry) {
        // The previous mode lies in this group's support, and so in that of every count between (both
        // ends of the support grow with the count): first along the counts at that mode, then along
        // this group's counts to its mode, each by the exact ratio of neighbouring probabilities.
        // Every factor is an integer below 2^53, exact as a double; four roundings a step.
        const double dN = static_cast<double>(N), dK = static_cast<double>(K),
                     dm = static_cast<double>(previousMode_);
        double p = previousProbability_;
        for (int64_t t = previousCount_; t < n; ++t) {
            const double dt = static_cast<double>(t);
            p *= ((dN - dK - dt + dm) * (dt + 1)) / ((dt + 1 - dm) * (dN - dt));
        }
        for (int64_t t = previousCount_; t > n; --t) {
            const double dt = static_cast<double>(t);
            p *= ((dt - dm) * (dN - dt + 1)) / (dt * (dN - dK - dt + 1 + dm));
        }
        const double dn = static_cast<double>(n);
        const Ratios ratios { dK, dn, dN - dK - dn };
        for (int64_t t = previousMode_; t < m; ++t)
            p *= ratios.up(static_cast<double>(t));
        for (int64_t t = previousMode_; t > m; --t)
            p *= ratios.down(static_cast<double>(t));
        const auto steps = static_cast<double>(std::abs(n - previousCount_) + std::abs(m - previousMode_));
        start = { p, previousError_ + gamma(4 * steps) * (1 + previousError_) };
        carried = usable(start) && start.error <= freshError_ + carryBudget_;
    }
    if (!carried) {
        start = pointProbability(N, K, n, m);
        freshError_ = start.error;
    }
    held_ = usable(start);
    if (!held_)
        return std::nullopt;
    previousCount_ = n;
    previousMode_ = m;
    previousProbability_ = start.value;
    previousError_ = start.error;
    return certifyFrom(N, K, n, alpha_, support, start);
}

ConfidenceLimits fastConfidenceLimits(Count N, Count K, Count n, double alpha)
{
    if (const auto fast = certifiedLimits(N, K, n, alpha))
        return *fast;
    return SpocitejMeze(N, K, n, alpha);
}

} // namespace orvalis
