// Placing the labels of points so that no two overlap: near their point where there is room, further
// away with a leader line where there is not.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace orvalis::plot {

struct Rect
{
    double x = 0, y = 0, w = 0, h = 0;

    double right() const { return x + w; }
    double bottom() const { return y + h; }
    /// Whether the two rectangles share some area (touching edges do not count).
    bool overlaps(const Rect& o) const
    {
        return x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
    }
    bool contains(const Rect& o) const
    {
        return o.x >= x && o.y >= y && o.right() <= right() && o.bottom() <= bottom();
    }
};

/// A label to place: the point it names and the size of its text.
struct LabelRequest
{
    double x = 0, y = 0; // the point, in pixels
    double w = 0, h = 0; // the text's box
};

struct LabelPlacement
{
    Rect box; // where the text goes
    bool leader = false; // drawn away from its point: a line joins them
};

/// Where a leader line meets its label: the point of the box nearest the labelled point.
inline std::pair<double, double> leaderFoot(const LabelRequest& l, const Rect& box)
{
    return { std::clamp(l.x, box.x, box.right()), std::clamp(l.y, box.y, box.bottom()) };
}

/// Whether the segment from (x0, y0) to (x1, y1) passes through the inside of `r` (touching its edge
/// does not count).
bool crosses(double x0, double y0, double x1, double y1, const Rect& r);

/// Places the labels in order (the first gets the best place) inside `bounds`, each clear of the labels
/// placed before it and of the points of all requests (a square of `pointRadius` around each). A label
/// goes beside its point if it can, else at the nearest free place, joined to its point by a leader
/// line that crosses no other label. The labels of points that coincide are stacked, one
/// under the other, beside the point. A label with no free place left in `bounds` is not placed, nor is one
/// larger than `bounds`; the work is bounded whatever the labels, and labels left when it is spent are not
/// placed either. `candidates`, when given, receives the number of places tried.
std::vector<std::optional<LabelPlacement>> placeLabels(const std::vector<LabelRequest>& labels,
    const Rect& bounds, double pointRadius = 3, size_t* candidates = nullptr);

} // namespace orvalis::plot
