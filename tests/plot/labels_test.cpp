// Label placement: no two labels overlap, none leaves the plot or covers a labelled point, and a label
// stays beside its point when there is room.
#include <gtest/gtest.h>

#include <cmath>

#include "plot/geometry.h"
#include "plot/labels.h"

namespace orvalis::plot {
namespace {

struct Crowd
{
    const char* name;
    std::vector<LabelRequest> labels;
    size_t placed; // how many find a place
};

std::vector<LabelRequest> samePoint(int n, double w)
{
    return std::vector<LabelRequest>(static_cast<size_t>(n), LabelRequest { 300, 200, w, 14 });
}

std::vector<LabelRequest> row(int n, double spacing)
{
    std::vector<LabelRequest> out;
    for (int i = 0; i < n; ++i)
        out.push_back({ 100 + i * spacing, 200, 60, 14 });
    return out;
}

std::vector<LabelRequest> grid(int side, double spacing)
{
    std::vector<LabelRequest> out;
    for (int i = 0; i < side * side; ++i)
        out.push_back({ 250 + (i % side) * spacing, 150 + (i / side) * spacing, 70, 14 });
    return out;
}

TEST(LabelPlacement, CrowdedCasesNeverOverlap)
{
    const Rect bounds { 0, 0, 600, 400 };
    const Crowd cases[] = {
        { "twenty on one point", samePoint(20, 80), 20 },
        { "a row 2 px apart", row(20, 2), 20 },
        { "a row 30 px apart", row(15, 30), 15 },
        // The points inside the grid end up walled in by the labels of those around them: a leader
        // line could leave only across a label, so those labels are left out.
        { "a 5 x 5 grid 6 px apart", grid(5, 6), 17 },
        { "in a corner", std::vector<LabelRequest>(10, LabelRequest { 598, 2, 50, 14 }), 10 },
        { "wider than the plot", { { 300, 200, 700, 14 }, { 300, 200, 40, 14 } }, 1 },
        { "a long word type", { { 10, 390, 400, 14 }, { 12, 388, 30, 14 } }, 2 },
    };
    for (const Crowd& c : cases) {
        SCOPED_TRACE(c.name);
        const auto placed = placeLabels(c.labels, bounds, 3);
        ASSERT_EQ(placed.size(), c.labels.size());
        size_t count = 0;
        for (size_t i = 0; i < placed.size(); ++i) {
            if (!placed[i])
                continue;
            ++count;
            const Rect& box = placed[i]->box;
            EXPECT_TRUE(bounds.contains(box)) << i;
            EXPECT_DOUBLE_EQ(box.w, c.labels[i].w);
            for (size_t j = 0; j < placed.size(); ++j) {
                if (j != i && placed[j]) {
                    EXPECT_FALSE(box.overlaps(placed[j]->box)) << i << " and " << j;
                }
                const Rect point { c.labels[j].x - 3, c.labels[j].y - 3, 6, 6 };
                EXPECT_FALSE(box.overlaps(point)) << "label " << i << " covers point " << j;
                // No leader line strikes through another label.
                if (j != i && placed[j] && placed[j]->leader) {
                    const auto [fx, fy] = leaderFoot(c.labels[j], placed[j]->box);
                    EXPECT_FALSE(crosses(c.labels[j].x, c.labels[j].y, fx, fy, box))
                        << "leader of " << j << " crosses label " << i;
                }
            }
        }
        EXPECT_EQ(count, c.placed);
    }
}

TEST(LabelPlacement, RoomyLabelsSitBesideTheirPointsWithoutLeaders)
{
    const auto placed = placeLabels({ { 100, 100, 40, 14 }, { 400, 300, 40, 14 } }, { 0, 0, 600, 400 }, 3);
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_TRUE(placed[i]);
        EXPECT_FALSE(placed[i]->leader);
    }
    // First choice: right of the point, centred on it.
    EXPECT_DOUBLE_EQ(placed[0]->box.x, 105);
    EXPECT_DOUBLE_EQ(placed[0]->box.y, 93);
    // At the right edge the label goes to the left.
    const auto edge = placeLabels({ { 590, 100, 40, 14 } }, { 0, 0, 600, 400 }, 3);
    ASSERT_TRUE(edge[0]);
    EXPECT_FALSE(edge[0]->leader);
    EXPECT_LT(edge[0]->box.right(), 590);
    // Moved away: joined by a leader.
    const auto crowd = placeLabels(row(12, 2), { 0, 0, 600, 400 }, 3);
    EXPECT_TRUE(crowd.back() && crowd.back()->leader);
}

TEST(LabelPlacement, LabelsOfOnePointAreStacked)
{
    // Three word types on one point and one elsewhere: the three in a column right of the point.
    std::vector<LabelRequest> labels = samePoint(3, 50);
    labels[1].w = 70;
    labels.push_back({ 100, 100, 40, 14 });
    const auto placed = placeLabels(labels, { 0, 0, 600, 400 }, 3);
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(placed[i]);
        EXPECT_FALSE(placed[i]->leader);
        EXPECT_DOUBLE_EQ(placed[i]->box.x, 305) << i;
        EXPECT_DOUBLE_EQ(placed[i]->box.y, 193 + 14.0 * static_cast<double>(i)) << i;
    }
    // At the bottom edge the stack grows upwards.
    const auto low
        = placeLabels(std::vector<LabelRequest>(3, LabelRequest { 300, 392, 50, 14 }), { 0, 0, 600, 400 }, 3);
    ASSERT_TRUE(low[0] && low[1] && low[2]);
    EXPECT_DOUBLE_EQ(low[1]->box.bottom(), low[0]->box.y);
    EXPECT_DOUBLE_EQ(low[2]->box.bottom(), low[1]->box.y);
}

TEST(LabelPlacement, SegmentsCrossingBoxes)
{
    const Rect box { 10, 10, 20, 10 };
    struct Case
    {
        double x0, y0, x1, y1;
        bool crosses;
    } cases[] = {
        { 0, 15, 40, 15, true }, // straight through
        { 15, 0, 15, 12, true }, // ends inside
        { 0, 0, 9, 40, false }, // passes beside
        { 0, 10, 40, 10, false }, // along the edge
        { 30, 25, 35, 10, false }, // beyond a corner
        { 0, 0, 40, 30, true }, // through a corner's inside
        { 20, 15, 20, 15, true }, // a point inside
    };
    for (const Case& c : cases)
        EXPECT_EQ(crosses(c.x0, c.y0, c.x1, c.y1, box), c.crosses)
            << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
}

TEST(ScatterGeometry, OnePointPerPixelFirstRowKeptInterestingOnTop)
{
    ScatterPlot plot;
    plot.xAxis = Scale::logarithmic(1, 1000, true);
    plot.yAxis = Scale::logarithmic(1, 1000, true);
    for (int i = 0; i < 1000; ++i)
        plot.points.push_back({ 10, 10, i == 500 ? Side::Above : Side::Inside });
    plot.points.push_back({ 1000, 1000, Side::Above });
    plot.points.push_back({ 0, 0, Side::Below });
    plot.points.push_back({ 1, 1000, Side::Inside });
    plot.labels = { u"first" };
    const ScatterGeometry g(plot, { 50, 20, 500, 300 }, { { 30, 14 } });
    ASSERT_EQ(g.points().size(), 4u); // the thousand rows on one pixel are drawn once
    EXPECT_EQ(g.points()[0].side, Side::Inside);
    EXPECT_EQ(g.points().back().side, Side::Above);
    EXPECT_EQ(g.points().back().row, 1000u);
    // The corners of the area: zero at the floor, the top decade at the top right.
    EXPECT_EQ(g.points().back().x, 550);
    EXPECT_EQ(g.points().back().y, 20);
    EXPECT_EQ(g.points()[2].x, 50); // (0, 0): below, drawn before the point above
    EXPECT_EQ(g.points()[2].y, 320);

    const auto anchor = g.anchors().at(0);
    EXPECT_EQ(g.rowAt(anchor.first + 1, anchor.second, 3), 0u); // the first of the thousand
    EXPECT_EQ(g.rowAt(550, 20, 3), 1000u);
    EXPECT_FALSE(g.rowAt(300, 100, 3));
    ASSERT_EQ(g.labels().size(), 1u);
    EXPECT_TRUE(g.labels()[0]);
}

TEST(IntervalGeometry, RowUnderThePointer)
{
    IntervalGeometry g { { 100, 50, 400, 300 }, 10, 30 };
    EXPECT_EQ(g.rowAt(200, 50, 0, 600), 0u);
    EXPECT_EQ(g.rowAt(20, 345, 0, 600), 29u);
    EXPECT_FALSE(g.rowAt(200, 351, 0, 600));
    EXPECT_FALSE(g.rowAt(200, 49, 0, 600));
    EXPECT_FALSE(g.rowAt(700, 100, 0, 600));
    EXPECT_DOUBLE_EQ(g.centre(2), 75);
}

TEST(LabelPlacement, WorkIsBoundedWhateverTheLabels)
{
    const Rect bounds { 0, 0, 1000, 700 };
    // A label wider than the plot (a type of 65,536 letters) has no place and costs nothing.
    size_t tried = 0;
    const auto wide = placeLabels({ { 500, 350, 65536 * 7.0, 14 }, { 500, 350, 60, 14 } }, bounds, 3, &tried);
    EXPECT_FALSE(wide[0]);
    EXPECT_TRUE(wide[1]);
    EXPECT_LE(tried, 1u);

    // Two labels nearly as large as the plot: the second has no room, and its search ends at the plot's
    // diagonal, however wide it is.
    const auto crowded = placeLabels({ { 500, 350, 990, 690 }, { 500, 350, 990, 690 } }, bounds, 3, &tried);
    EXPECT_FALSE(crowded[1]);
    const double reach = std::hypot(1000.0, 700.0);
    const auto bound = [&](double step) {
        return static_cast<size_t>(8 + reach / step * (2 * 3.1416 * reach / step + 9));
    };
    EXPECT_LE(tried, 2 * bound(345));

    // Many labels on one spot: each beyond the room left is given up within the same bound.
    const auto many = placeLabels(samePoint(100, 200), bounds, 3, &tried);
    EXPECT_LE(tried, 100 * bound(7));
    EXPECT_TRUE(many[0]);
}

} // namespace
} // namespace orvalis::plot
