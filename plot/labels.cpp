#include "plot/labels.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvalis::plot {

namespace {

class Placer
{
public:
    Placer(const std::vector<LabelRequest>& labels, const Rect& bounds, double pointRadius)
        : bounds_(bounds)
    {
        for (const LabelRequest& l : labels)
            taken_.push_back({ l.x - pointRadius, l.y - pointRadius, 2 * pointRadius, 2 * pointRadius });
    }

    bool free(const Rect& box) const
    {
        return bounds_.contains(box)
            && std::none_of(taken_.begin(), taken_.end(), [&](const Rect& r) { return r.overlaps(box); });
    }

    std::optional<LabelPlacement> place(const LabelRequest& l, double pointRadius)
    {
        const double gap = pointRadius + 2;
        // Beside the point: right, left, above, below, then the four corners.
        const Rect beside[] = {
            { l.x + gap, l.y - l.h / 2, l.w, l.h },
            { l.x - gap - l.w, l.y - l.h / 2, l.w, l.h },
            { l.x - l.w / 2, l.y - gap - l.h, l.w, l.h },
            { l.x - l.w / 2, l.y + gap, l.w, l.h },
            { l.x + gap, l.y - gap - l.h, l.w, l.h },
            { l.x - gap - l.w, l.y - gap - l.h, l.w, l.h },
            { l.x + gap, l.y + gap, l.w, l.h },
            { l.x - gap - l.w, l.y + gap, l.w, l.h },
        };
        for (const Rect& box : beside) {
            if (free(box))
                return take(box, false);
        }
        // Rings of growing radius around the point; on each, the label's centre walks the circle.
        const double step = std::max(4.0, l.h / 2);
        const double reach = std::hypot(bounds_.w, bounds_.h) + l.w;
        for (double r = step; r <= reach; r += step) {
            const int count = std::max(8, static_cast<int>(2 * std::numbers::pi * r / step));
            // Start each ring on the right, nearest the text's usual place, and alternate sides.
            for (int i = 0; i < count; ++i) {
                const double a = (i % 2 ? -1 : 1) * ((i + 1) / 2) * 2 * std::numbers::pi / count;
                const double cx = l.x + (r + l.w / 2) * std::cos(a);
                const double cy = l.y - (r + l.h / 2) * std::sin(a);
                const Rect box { cx - l.w / 2, cy - l.h / 2, l.w, l.h };
                if (free(box))
                    return take(box, true);
            }
        }
        return std::nullopt;
    }

private:
    LabelPlacement take(const Rect& box, bool leader)
    {
        taken_.push_back(box);
        return { box, leader };
    }

    Rect bounds_;
    std::vector<Rect> taken_;
};

} // namespace

std::vector<std::optional<LabelPlacement>> placeLabels(
    const std::vector<LabelRequest>& labels, const Rect& bounds, double pointRadius)
{
    Placer placer(labels, bounds, pointRadius);
    std::vector<std::optional<LabelPlacement>> out;
    out.reserve(labels.size());
    for (const LabelRequest& l : labels)
        out.push_back(placer.place(l, pointRadius));
    return out;
}

} // namespace orvalis::plot
