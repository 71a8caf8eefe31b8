#include "plot/dispersiondrawing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>

#include "plot/drawing.h"
#include "plot/plotmodel.h"

namespace orvalis::plot {

namespace {

constexpr double kBand = 20; // the height of a strip's band
constexpr double kStrip = 12; // of the strip in it
constexpr double kFoot = 16; // below the last strip
constexpr double kLeast = 200; // the least height of the plot
constexpr double kTickGap = 0.5; // ticks closer than this (in pixels) are drawn as one

/// From the top of the frame to the first strip: the heading, the axis' title and its labels.
double stripsTop()
{
    return headingHeight() + QFontMetricsF(font(kTextSize)).height() + 4
        + QFontMetricsF(font(kSmallSize)).height() + 8;
}

} // namespace

double dispersionHeight(const DispersionPlot& plot)
{
    return std::max(kLeast, stripsTop() + kBand * static_cast<double>(plot.strips.size()) + kFoot);
}

namespace {

/// The widths of the names' column and of the hits' column.
std::pair<double, double> columnWidths(const DispersionPlot& plot, const QRectF& frame)
{
    // The files' names on the left, as wide as the longest up to a quarter of the frame; the hits on
    // the right.
    const QFontMetricsF text(font(kTextSize));
    const double labelWidth = columnWidth(
        text, QStringLiteral("File"), plot.strips, [](const DispersionStrip& s) { return s.label; });
    const double countWidth = columnWidth(
        text, QStringLiteral("Hits"), plot.strips, [](const DispersionStrip& s) { return s.count; });
    return { std::min(labelWidth, frame.width() / 4), countWidth };
}

} // namespace

DispersionGeometry dispersionGeometry(const DispersionPlot& plot, const QRectF& frame)
{
    const auto [labelWidth, countWidth] = columnWidths(plot, frame);
    const double left = frame.left() + 16 + labelWidth + 12;
    const double right = frame.right() - 16 - countWidth - 16;
    DispersionGeometry g;
    g.strips = plot.strips.size();
    g.band = kBand;
    g.area = { left, frame.top() + stripsTop(), std::max(10.0, right - left),
        kBand * static_cast<double>(g.strips) };
    g.labelLeft = frame.left() + 16;
    return g;
}

DispersionGeometry drawDispersion(
    QPainter& p, const DispersionPlot& plot, const QRectF& frame, const QRectF& visible)
{
    return drawDispersion(p, plot, frame, visible, dispersionGeometry(plot, frame));
}

DispersionGeometry drawDispersion(QPainter& p, const DispersionPlot& plot, const QRectF& frame,
    const QRectF& visible, const DispersionGeometry& drawn)
{
    const double heading = drawHeading(p, frame, plot.title, plot.subtitle);
    QFontMetricsF text(font(kTextSize));
    QFontMetricsF small(font(kSmallSize));
    const double labelWidth = drawn.area.x - 12 - drawn.labelLeft;
    const double countWidth = frame.right() - 16 - 16 - drawn.area.right();
    const QRectF area(drawn.area.x, drawn.area.y, drawn.area.w, drawn.area.h);
    const double top = area.top();
    const size_t n = drawn.strips;
    const auto xOf = [&](double v) { return toPixel(plot.axis, v, area.left(), area.width()); };

    // The axis above the strips: its title, then its labels, and the heads of the side columns.
    p.setPen(kInk);
    p.setFont(font(kTextSize));
    const double titleY = frame.top() + heading;
    p.drawText(QRectF(area.left(), titleY, area.width(), text.height()), Qt::AlignHCenter | Qt::AlignTop,
        q(plot.axisTitle));
    const double labelsY = titleY + text.height() + 4;
    p.setFont(font(kSmallSize));
    const std::vector<Tick> ticks = plot.axis.ticks(u'.');
    for (const Tick& t : ticks)
        if (!t.label.empty())
            p.drawText(QRectF(xOf(t.value) - 60, labelsY, 120, small.height()),
                Qt::AlignHCenter | Qt::AlignTop, q(t.label));
    p.setFont(font(kTextSize));
    p.drawText(QRectF(frame.left() + 16, labelsY - 2, labelWidth, small.height() + 4),
        Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("File"));
    p.drawText(QRectF(area.right() + 16, labelsY - 2, countWidth, small.height() + 4),
        Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Hits"));
    if (n == 0) {
        drawNoData(
            p, QRectF(area.left(), top, area.width(), 2 * kBand), QStringLiteral("No files to explore"));
        return drawn;
    }

    // Only the strips in sight.
    const double from = std::max(0.0, std::floor((visible.top() - top) / kBand));
    const double to = std::min(static_cast<double>(n), std::ceil((visible.bottom() - top) / kBand));
    const auto first = static_cast<size_t>(std::min(from, static_cast<double>(n)));
    const auto last = static_cast<size_t>(std::max(to, from));
    if (first < last) {
        // The grid behind the strips.
        const double gridTop = top + kBand * static_cast<double>(first);
        const double gridBottom = top + kBand * static_cast<double>(last);
        for (const Tick& t : ticks) {
            p.setPen(QPen(t.major ? kGrid : kMinorGrid, 1));
            p.drawLine(QPointF(xOf(t.value), gridTop), QPointF(xOf(t.value), gridBottom));
        }
    }
    std::vector<QLineF> lines;
    for (size_t i = first; i < last; ++i) {
        const DispersionStrip& s = plot.strips[i];
        const double y = top + kBand * static_cast<double>(i);
        const double middle = y + kBand / 2;
        p.setPen(kInk);
        p.setFont(font(kTextSize));
        // As the interval plot's labels: one cut to its longest length is elided at its end again.
        const Qt::TextElideMode elide = s.label.size() < kLabelLength ? Qt::ElideMiddle : Qt::ElideRight;
        p.drawText(QRectF(frame.left() + 16, y, labelWidth, kBand), Qt::AlignRight | Qt::AlignVCenter,
            text.elidedText(q(s.label), elide, labelWidth));
        p.drawText(
            QRectF(area.right() + 16, y, countWidth, kBand), Qt::AlignRight | Qt::AlignVCenter, q(s.count));
        const QRectF strip(area.left(), middle - kStrip / 2, area.width(), kStrip);
        p.setPen(QPen(kGrid, 1));
        p.setBrush(kStripe);
        p.drawRect(strip);
        lines.clear();
        double drawnX = -1e9;
        for (const double tick : s.ticks) {
            const double x = xOf(tick);
            if (x - drawnX < kTickGap)
                continue;
            drawnX = x;
            lines.emplace_back(QPointF(x, strip.top()), QPointF(x, strip.bottom()));
        }
        p.setPen(QPen(kBlue, 1.2));
        p.drawLines(lines.data(), static_cast<int>(lines.size()));
    }
    return drawn;
}

} // namespace orvalis::plot
