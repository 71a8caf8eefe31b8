// The plots laid out in pixels: where each row is drawn, where the labels go, and which row lies under
// a given pixel (for tool tips and clicks).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "plot/labels.h"
#include "plot/plotmodel.h"

namespace orvalis::plot {

/// A place along an axis of `length` pixels starting at `start`, the axis running from `start` upward
/// (`reversed` for a vertical axis, whose values grow toward the top).
inline double toPixel(const Scale& scale, double value, double start, double length, bool reversed = false)
{
    const double f = scale.fraction(value);
    return reversed ? start + length - f * length : start + f * length;
}

/// The rows of the interval plot, one band each, top to bottom.
struct IntervalGeometry
{
    Rect area; // the plotting area, between the axis labels
    double band = 0; // height of one row
    size_t rows = 0;

    double centre(size_t i) const { return area.y + (static_cast<double>(i) + 0.5) * band; }
    /// The row (its place in the plot) at height `y`, anywhere across the width of `x`.
    std::optional<size_t> rowAt(double x, double y, double left, double right) const;
};

/// The strips of the dispersion plot, one band each, top to bottom.
struct DispersionGeometry
{
    Rect area; // the strips' span across, and the bands' from the first to the last
    double band = 0; // height of one strip's band
    size_t strips = 0;
    double labelLeft = 0; // the files' names begin here

    /// The strip (its place in the plot) whose band holds height `y`, anywhere across the plot.
    std::optional<size_t> stripAt(double y) const;
};

struct PixelPoint
{
    int x = 0, y = 0;
    uint32_t row = 0; // in the results list
    Side side = Side::Inside;
};

/// The scatter in pixels. A pixel that several rows fall on is drawn once, for the first of them in the
/// table's order.
class ScatterGeometry
{
public:
    /// `labelSizes` holds the width and height of the word type of each labelled row.
    ScatterGeometry(
        const ScatterPlot& plot, const Rect& area, const std::vector<std::pair<double, double>>& labelSizes);

    const Rect& area() const { return area_; }
    /// The points to draw, in drawing order: within the interval first, then below, then above.
    const std::vector<PixelPoint>& points() const { return points_; }
    /// The pixel of each labelled row's point, and its label's place (none when there was no room).
    const std::vector<std::pair<double, double>>& anchors() const { return anchors_; }
    const std::vector<std::optional<LabelPlacement>>& labels() const { return labels_; }

    /// The row drawn nearest to (x, y), within `radius` pixels.
    std::optional<size_t> rowAt(double x, double y, double radius) const;

    static constexpr double kPointRadius = 2.5;

private:
    Rect area_;
    int width_ = 0, height_ = 0;
    std::vector<uint32_t> pixelRow_; // row + 1 drawn at each pixel of the area, 0 for none
    std::vector<PixelPoint> points_;
    std::vector<std::pair<double, double>> anchors_;
    std::vector<std::optional<LabelPlacement>> labels_;
};

} // namespace orvalis::plot
