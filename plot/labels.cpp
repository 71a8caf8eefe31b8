#include "plot/labels.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvalis::plot {

bool crosses(double x0, double y0, double x1, double y1, const Rect& r)
{
    // Liang-Barsky: clip the segment to the rectangle shrunk by a hair, so that touching is no crossing.
    constexpr double hair = 0.25;
    const double left = r.x + hair, right = r.right() - hair, top = r.y + hair, bottom = r.bottom() - hair;
    if (left >= right || top >= bottom)
        return false;
    const double dx = x1 - x0, dy = y1 - y0;
    double enter = 0, leave = 1;
    const double p[] = { -dx, dx, -dy, dy };
    const double q[] = { x0 - left, right - x0, y0 - top, bottom - y0 };
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
        if (enter > leave)
            return false;
    }
    return true;
}

namespace {

/// Points closer than this are one point on the plot.
constexpr double kCoincide = 0.5;

class Placer
{
public:
    Placer(const std::vector<LabelRequest>& labels, const Rect& bounds, double pointRadius)
        : bounds_(bounds)
    {
        // All points are blocked before the first label is placed, so an early label cannot cover
        // the point of a later one.
        for (const LabelRequest& l : labels)
            taken_.push_back({ l.x - pointRadius, l.y - pointRadius, 2 * pointRadius, 2 * pointRadius });
    }

    /// Whether `box` is inside the bounds, clear of the points, labels and leader lines so far, and (for
    /// a label away from its point `l`) whether its leader line crosses no label.
    bool free(const Rect& box, const LabelRequest& l, bool leader)
    {
        ++candidates_;
        if (!bounds_.contains(box))
            return false;
        checks_ += taken_.size() + leaders_.size();
        if (std::any_of(taken_.begin(), taken_.end(), [&](const Rect& r) { return r.overlaps(box); }))
            return false;
        if (std::any_of(leaders_.begin(), leaders_.end(),
                [&](const Segment& s) { return crosses(s.x0, s.y0, s.x1, s.y1, box); }))
            return false;
        if (!leader)
            return true;
        const auto foot = leaderFoot(l, box); // a pair, not bindings: a lambda may not capture those in C++20
        checks_ += labels_.size();
        return std::none_of(labels_.begin(), labels_.end(),
            [&](const Rect& r) { return crosses(l.x, l.y, foot.first, foot.second, r); });
    }

    size_t candidates() const { return candidates_; }

    std::optional<LabelPlacement> place(const LabelRequest& l, double pointRadius)
    {
        // A label wider or taller than the bounds has no place; once the work budget is spent, the
        // remaining labels get none either.
        if (!(l.w <= bounds_.w && l.h <= bounds_.h) || checks_ >= kMaxChecks)
            return std::nullopt;
        const double gap = pointRadius + 2;
        // A point that coincides with one labelled before: under the stack of its labels, else above it.
        Stack* stack = stackAt(l);
        if (stack && !stack->boxes.empty()) {
            const Rect& last = stack->boxes.back();
            const Rect& first = stack->boxes.front();
            const Rect under { last.x, last.bottom(), l.w, l.h };
            const Rect over { first.x, first.y - l.h, l.w, l.h };
            if (free(under, l, false)) {
                stack->boxes.push_back(under);
                return take(under, l, false);
            }
            if (free(over, l, false)) {
                stack->boxes.insert(stack->boxes.begin(), over);
                return take(over, l, false);
            }
        }
        if (!stack) {
            stacks_.push_back({ l.x, l.y, {} });
            stack = &stacks_.back();
        }
        const auto placed = placeAlone(l, gap);
        if (placed)
            stack->boxes.push_back(placed->box);
        return placed;
    }

private:
    struct Segment
    {
        double x0, y0, x1, y1;
    };
    /// The labels of one point, top to bottom.
    struct Stack
    {
        double x, y;
        std::vector<Rect> boxes;
    };

    Stack* stackAt(const LabelRequest& l)
    {
        for (Stack& s : stacks_) {
            if (std::abs(s.x - l.x) < kCoincide && std::abs(s.y - l.y) < kCoincide)
                return &s;
        }
        return nullptr;
    }

    std::optional<LabelPlacement> placeAlone(const LabelRequest& l, double gap)
    {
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
            if (free(box, l, false))
                return take(box, l, false);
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
                if (free(box, l, true))
                    return take(box, l, true);
            }
        }
        return std::nullopt;
    }

    LabelPlacement take(const Rect& box, const LabelRequest& l, bool leader)
    {
        taken_.push_back(box);
        labels_.push_back(box);
        if (leader) {
            const auto [fx, fy] = leaderFoot(l, box);
            leaders_.push_back({ l.x, l.y, fx, fy });
        }
        return { box, leader };
    }

    // Rectangle comparisons for all the labels together: a few seconds at most, whatever the input.
    static constexpr size_t kMaxChecks = 400'000'000;

    Rect bounds_;
    std::vector<Rect> taken_; // the points' squares and the labels
    std::vector<Rect> labels_;
    std::vector<Segment> leaders_;
    std::vector<Stack> stacks_;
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
