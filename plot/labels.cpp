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

    bool free(const Rect& box)
    {
        ++candidates_;
        if (!bounds_.contains(box))
            return false;
        checks_ += taken_.size();
        return std::none_of(taken_.begin(), taken_.end(), [&](const Rect& r) { return r.overlaps(box); });
    }

    size_t candidates() const { return candidates_; }

    std::optional<LabelPlacement> place(const LabelRequest& l, double pointRadius)
    {
        // A label wider or taller than the bounds has no place; once the work budget is spent, the
        // remaining labels get none either.
        if (!(l.w <= bounds_.w && l.h <= bounds_.h) || checks_ >= kMaxChecks)
            return std::nullopt;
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
        // Rings of growing radius around the point; on each, the label's centre walks the circle. Past
        // the bounds' diagonal no centre of a box inside them is left.
        const double step = std::max(4.0, l.h / 2);
        const double reach = std::hypot(bounds_.w, bounds_.h);
        for (double r = step; r <= reach && checks_ < kMaxChecks; r += step) {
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

    // Rectangle comparisons for all the labels together: a few seconds at most, whatever the input.
    static constexpr size_t kMaxChecks = 400'000'000;

    Rect bounds_;
    std::vector<Rect> taken_;
    size_t candidates_ = 0; // places tried
    size_t checks_ = 0; // rectangles compared
};

} // namespace

std::vector<std::optional<LabelPlacement>> placeLabels(
    const std::vector<LabelRequest>& labels, const Rect& bounds, double pointRadius, size_t* candidates)
{
    Placer placer(labels, bounds, pointRadius);
    std::vector<std::optional<LabelPlacement>> out;
    out.reserve(labels.size());
    for (const LabelRequest& l : labels)
        out.push_back(placer.place(l, pointRadius));
    if (candidates)
        *candidates = placer.candidates();
    return out;
}

} // namespace orvalis::plot
