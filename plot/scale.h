// An axis of a plot: where a value lies along it, and its ticks.
#pragma once

#include <string>
#include <vector>

namespace orvalis::plot {

struct Tick
{
    double value = 0;
    std::u16string label; // may be empty where labels would crowd
    bool major = true; // minor ticks (2 to 9 times a decade) carry no label
};

/// Maps values to a fraction 0 to 1 along an axis. A logarithmic axis covers whole decades; when the
/// data hold zeros, zero sits at the floor of the axis, a gap below the lowest decade.
class Scale
{
public:
    /// 0 to a round value at or above `max`.
    static Scale linear(double max);
    /// The decades around the positive values `minPositive` to `max`; `zero` adds the floor for zero.
    static Scale logarithmic(double minPositive, double max, bool zero);
    /// Logarithmic when the positive values span more than two orders of magnitude, else linear.
    static Scale forCounts(double minPositive, double max, bool zero);

    bool isLog() const { return log_; }
    /// Whether zero has its own place at the floor of a logarithmic axis.
    bool hasZeroFloor() const { return zero_; }
    double lowest() const { return lo_; }
    double highest() const { return hi_; }

    /// The place of `value` along the axis, 0 at the floor and 1 at the top; values outside are clamped.
    double fraction(double value) const;
    /// Where the decades begin on an axis with a zero floor (0 without one).
    double zeroGap() const { return zero_ ? kZeroGap : 0.0; }

    /// Labelled ticks (decades, or round steps) and, on a logarithmic axis, unlabelled minor ticks.
    std::vector<Tick> ticks(char16_t decimalSeparator) const;

private:
    static constexpr double kZeroGap = 0.06;
    bool log_ = false;
    bool zero_ = false;
    double lo_ = 0, hi_ = 1; // values; a logarithmic axis holds whole powers of ten
    double step_ = 0.2; // between the labelled ticks of a linear axis
};

} // namespace orvalis::plot
