/*
 * Turns rows into pixel positions and pixel positions back into rows. The two band layouts find a
 * row by dividing a height by the band. The scatter's constructor fills a grid with one cell per
 * pixel, which decides both the points to draw and what its rowAt finds, and places the labels
 * last.
 */
#include "plot/geometry.h"

#include <algorithm>
#include <cmath>

namespace orvalis::plot {

std::optional<size_t> DispersionGeometry::stripAt(double y) const
{
    // A y above the area must be turned away before the cast below: converting a negative quotient
    // to size_t is undefined.
    if (band <= 0 || y < area.y)
        return std::nullopt;
    const auto i = static_cast<size_t>((y - area.y) / band);
    if (i >= strips)
        return std::nullopt;
    return i;
}

std::optional<size_t> IntervalGeometry::rowAt(double x, double y, double left, double right) const
{
    if (band <= 0 || x < left || x > right || y < area.y)
        return std::nullopt;
    // With area.y = 40 and band = 18, y = 80 gives 40 / 18 = 2.2, so row 2.
    const auto i = static_cast<size_t>((y - area.y) / band);
    return i < rows ? std::optional<size_t>(i) : std::nullopt;
}

ScatterGeometry::ScatterGeometry(
    const ScatterPlot& plot, const Rect& area, const std::vector<std::pair<double, double>>& labelSizes)
    : area_(area)
    , width_(std::max(1, static_cast<int>(std::ceil(area.w)) + 1))
    , height_(std::max(1, static_cast<int>(std::ceil(area.h)) + 1))
    , pixelRow_(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0)
{
    // Cells hold row + 1, so the highest row must leave room for that in 32 bits.
    const auto count = static_cast<uint32_t>(std::min<size_t>(plot.points.size(), UINT32_MAX - 1));
    for (uint32_t row = 0; row < count; ++row) {
        const ScatterPoint& p = plot.points[row];
        // A fraction of 1 lands on area.w itself, hence the grid's extra column: a width of 100
        // has columns 0 to 100.
        const int px
            = std::clamp(static_cast<int>(std::lround(plot.xAxis.fraction(p.x) * area.w)), 0, width_ - 1);
        const int py = std::clamp(
            static_cast<int>(std::lround((1 - plot.yAxis.fraction(p.y)) * area.h)), 0, height_ - 1);
        uint32_t& cell
            = pixelRow_[static_cast<size_t>(py) * static_cast<size_t>(width_) + static_cast<size_t>(px)];
        if (cell == 0) {
            cell = row + 1;
            points_.push_back({ px, py, row, p.side });
        }
    }
    // The interesting points last, on top; within a side the table's order is kept, first on the bottom.
    auto rank = [](Side s) { return s == Side::Inside ? 0 : s == Side::Below ? 1 : 2; };
    std::stable_sort(points_.begin(), points_.end(),
        [&](const PixelPoint& a, const PixelPoint& b) { return rank(a.side) < rank(b.side); });
    // Only the points move to plot coordinates; the grid stays relative to the area, and rowAt
    // takes off the same floored offset.
    for (PixelPoint& p : points_) {
        p.x += static_cast<int>(std::floor(area.x));
        p.y += static_cast<int>(std::floor(area.y));
    }

    std::vector<LabelRequest> requests;
    const size_t labelled = std::min(plot.labels.size(), labelSizes.size());
    for (size_t row = 0; row < labelled; ++row) {
        const ScatterPoint& p = plot.points[row];
        const double x = std::floor(area.x) + std::lround(plot.xAxis.fraction(p.x) * area.w);
        const double y = std::floor(area.y) + std::lround((1 - plot.yAxis.fraction(p.y)) * area.h);
        // Added even where an earlier row holds the pixel, so that the index remains the row.
        anchors_.emplace_back(x, y);
        requests.push_back({ x, y, labelSizes[row].first, labelSizes[row].second });
    }
    labels_ = placeLabels(requests, area, kPointRadius);
}

std::optional<size_t> ScatterGeometry::rowAt(double x, double y, double radius) const
{
    const double lx = x - std::floor(area_.x), ly = y - std::floor(area_.y);
    const int r = static_cast<int>(std::ceil(radius));
    const int cx = static_cast<int>(std::lround(lx)), cy = static_cast<int>(std::lround(ly));
    std::optional<size_t> best;
    // Starting at the squared radius cuts the corners off the scanned square: with radius 5, a
    // pixel 4 across and 4 down has 32 > 25 and is passed over.
    double bestDistance = radius * radius;
    for (int py = std::max(0, cy - r); py <= std::min(height_ - 1, cy + r); ++py) {
        for (int px = std::max(0, cx - r); px <= std::min(width_ - 1, cx + r); ++px) {
            const uint32_t cell
                = pixelRow_[static_cast<size_t>(py) * static_cast<size_t>(width_) + static_cast<size_t>(px)];
            const double d = (px - lx) * (px - lx) + (py - ly) * (py - ly);
            if (cell != 0 && d <= bestDistance) {
                bestDistance = d;
                best = cell - 1;
            }
        }
    }
    return best;
}

} // namespace orvalis::plot
