/*
 * Turns the extremes of the data into the range of an axis, then places values on it and lists its
 * ticks. The static functions build the scale, with `forCounts` choosing between the other two;
 * `fraction` and `ticks` only read it. Both rely on `hi_` lying above `lo_`, which the builders
 * ensure for finite input.
 */
#include "plot/scale.h"

#include <algorithm>
#include <cmath>

#include "analysis/text/numformat.h"

namespace orvalis::plot {

namespace {

/// 1, 2 or 5 times a power of ten, at or above `raw`.
double roundStep(double raw)
{
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : { 1.0, 2.0, 5.0, 10.0 }) {
        if (m * power >= raw * (1 - 1e-12))
            return m * power;
    }
    return 10 * power;
}

} // namespace

Scale Scale::linear(double max)
{
    Scale s;
    // Written as a negation so that NaN is caught along with zero and negative values.
    if (!(max > 0))
        max = 1;
    // For 37 the raw step 7.4 becomes 10 and the axis ends at 40.
    s.step_ = roundStep(max / 5);
    s.lo_ = 0;
    s.hi_ = std::ceil(max / s.step_ * (1 - 1e-12)) * s.step_;
    return s;
}

Scale Scale::logarithmic(double minPositive, double max, bool zero)
{
    Scale s;
    s.log_ = true;
    s.zero_ = zero;
    if (!(minPositive > 0))
        minPositive = 1;
    if (!(max >= minPositive))
        max = minPositive;
    // A hair of tolerance, so that 1000 computed as 999.9999999 stays in its decade.
    double low = std::floor(std::log10(minPositive) + 1e-9);
    double high = std::ceil(std::log10(max) - 1e-9);
    // A lone value on a power of ten would give an empty range: 100 alone spans 100 to 1000
    // instead.
    if (high <= low)
        high = low + 1;
    s.lo_ = std::pow(10.0, low);
    s.hi_ = std::pow(10.0, high);
    return s;
}

Scale Scale::forCounts(double minPositive, double max, bool zero)
{
    // A ratio of exactly 100 stays linear. There `zero` is not needed, as the axis starts at 0.
    if (minPositive > 0 && max / minPositive > 100)
        return logarithmic(minPositive, max, zero);
    return linear(max);
}

double Scale::fraction(double value) const
{
    double f;
    if (!log_) {
        f = (value - lo_) / (hi_ - lo_);
    } else if (value <= 0) {
        return 0;
    } else {
        const double low = std::log10(lo_), high = std::log10(hi_);
        // With a zero floor, 100 on an axis from 1 to 10,000 lies at 0.06 + 0.94 * 0.5 = 0.53.
        f = zeroGap() + (1 - zeroGap()) * (std::log10(value) - low) / (high - low);
        // Positive values below the lowest decade stop at the gap's upper edge, so they are not
        // mistaken for zero.
        if (zero_)
            f = std::max(f, zeroGap());
    }
    return std::clamp(f, 0.0, 1.0);
}

std::vector<Tick> Scale::ticks(char16_t decimalSeparator) const
{
    std::vector<Tick> out;
    if (!log_) {
        const int steps = static_cast<int>(std::lround((hi_ - lo_) / step_));
        for (int i = 0; i <= steps; ++i) {
            // Multiplying avoids the drift of adding 0.1 again and again; the label is rounded likewise.
            const double v = lo_ + i * step_;
            const double shown = std::round(v / step_ * 1e6) / 1e6 * step_;
            out.push_back(
                { v, formatGeneral(std::abs(shown) < step_ * 1e-9 ? 0.0 : shown, decimalSeparator) });
        }
        return out;
    }
    if (zero_)
        out.push_back({ 0, u"0" });
    const int low = static_cast<int>(std::lround(std::log10(lo_)));
    const int high = static_cast<int>(std::lround(std::log10(hi_)));
    // Many decades: every other one labelled, so that the labels keep apart.
    const int every = high - low > 8 ? 2 : 1;
    for (int e = low; e <= high; ++e) {
        const double decade = std::pow(10.0, e);
        // From 1 to 10^9 there are nine decades, so 1, 100 and so on up to 10^8 are labelled;
        // those between stay major ticks without text.
        out.push_back(
            { decade, (e - low) % every == 0 ? formatGeneral(decade, decimalSeparator) : std::u16string() });
        if (e < high) {
            for (int m = 2; m <= 9; ++m)
                out.push_back({ m * decade, {}, false });
        }
    }
    return out;
}

} // namespace orvalis::plot
