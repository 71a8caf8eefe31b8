/*
 * Draws a figure with QPainter and reports where its rows and points landed. `draw` saves the
 * painter, fills the frame with white and hands over to the drawing of the figure's kind. The
 * interval and scatter drawings work alike: heading and legend come first, the measured texts
 * decide what is left for the plot area, then grid, data and axes are painted in that order, with
 * values mapped to pixels through the model's `Scale`. These two draw from the same geometry that
 * they return, so tool tips and clicks match the picture. `fileSize` gives the size for writing a
 * figure to a file.
 */
#include "plot/render.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "plot/dispersiondrawing.h"
#include "plot/drawing.h"

namespace orvalis::plot {

namespace {

QColor sideColour(Side side)
{
    return side == Side::Above ? kVermillion : side == Side::Below ? kBlue : kInk;
}

/// The marker of a side: a filled circle above the interval, a ring within, a filled square below,
/// so that the three differ in print without colour too.
void drawMarker(QPainter& p, Side side, QPointF centre, double radius)
{
    const QColor colour = sideColour(side);
    p.setPen(QPen(colour, 1.6));
    switch (side) {
    case Side::Above:
        p.setBrush(colour);
        p.drawEllipse(centre, radius, radius);
        break;
    case Side::Inside:
        // White rather than transparent: in the interval plot the ring lies on its bar, which
        // would otherwise show through.
        p.setBrush(Qt::white);
        p.drawEllipse(centre, radius - 0.5, radius - 0.5);
        break;
    case Side::Below:
        p.setBrush(colour);
        // A side of 1.8 radii keeps the square about as large as the circle: at radius 5, 81
        // against some 78.5 square pixels, before the outline.
        p.drawRect(QRectF(centre.x() - radius * 0.9, centre.y() - radius * 0.9, radius * 1.8, radius * 1.8));
        break;
    }
}

/// One legend line of entries drawn by `symbol`, from the left at height `y`.
struct LegendEntry
{
    // Gets the centre of the symbol. It sets pen and brush itself and need not put them back.
    std::function<void(QPainter&, QPointF)> symbol;
    QString text;
};

// Sets the entries side by side without wrapping. Each takes 26 pixels before its text and 24
// after it, so a text 100 wide puts the next entry 150 further right.
void drawLegend(QPainter& p, double left, double y, const std::vector<LegendEntry>& entries)
{
    p.setFont(font(kSmallSize));
    QFontMetricsF fm(p.font());
    double x = left;
    for (const LegendEntry& e : entries) {
        e.symbol(p, QPointF(x + 10, y + fm.height() / 2));
        // The symbol has left its own pen on the painter, or none at all, which would hide the
        // text.
        p.setPen(kInk);
        p.drawText(QPointF(x + 26, y + fm.ascent()), e.text);
        x += 26 + fm.horizontalAdvance(e.text) + 24;
    }
}

/// The two slanted strokes of an axis break at `at`, across a horizontal (or vertical) axis line.
void drawBreak(QPainter& p, QPointF at, bool vertical)
{
    p.setPen(QPen(kInk, 1.2));
    // For a break at x = 100 on a horizontal axis, one stroke runs from 94 to 100 and the other
    // from 100 to 106, both rising from 5 pixels below the line to 5 above it.
    for (double d : { -3.0, 3.0 }) {
        if (vertical)
            p.drawLine(QPointF(at.x() - 5, at.y() + d + 3), QPointF(at.x() + 5, at.y() + d - 3));
        else
            p.drawLine(QPointF(at.x() + d - 3, at.y() + 5), QPointF(at.x() + d + 3, at.y() - 5));
    }
}

// Takes the room for heading, legend, label column, MR column and axis texts off the frame; the
// rows share the remaining height equally.
Drawn drawInterval(QPainter& p, const IntervalPlot& plot, const QRectF& frame)
{
    Drawn drawn;
    const double heading = drawHeading(p, frame, plot.title, plot.subtitle);

    const double radius = 5;
    drawLegend(p, frame.left() + 16, frame.top() + heading,
        {
            { [](QPainter& painter, QPointF c) {
                 painter.setPen(Qt::NoPen);
                 painter.setBrush(kBar);
                 painter.drawRect(QRectF(c.x() - 10, c.y() - 4, 20, 8));
             },
                QStringLiteral("confidence interval (lower to upper limit)") },
            { [&](QPainter& painter, QPointF c) { drawMarker(painter, Side::Above, c, radius); },
                q(sideText(Side::Above)) },
            { [&](QPainter& painter, QPointF c) { drawMarker(painter, Side::Inside, c, radius); },
                q(sideText(Side::Inside)) },
            { [&](QPainter& painter, QPointF c) { drawMarker(painter, Side::Below, c, radius); },
                q(sideText(Side::Below)) },
        });
    // These metrics must be of the same font sizes as those set on the painter further down, or
    // the measured columns no longer fit their texts.
    QFontMetricsF text(font(kTextSize));
    QFontMetricsF small(font(kSmallSize));
    // The 22 pixels under the legend also hold the heading of the MR column, which is drawn just
    // above the area.
    const double top = frame.top() + heading + small.height() + 22;

    // Row labels on the left, as wide as the longest word type up to a third of the frame.
    const double labelWidth = std::min(frame.width() / 3,
        columnWidth(text, QStringLiteral("Type"), plot.rows, [](const IntervalRow& r) { return r.label; }));
    const double mrWidth
        = columnWidth(text, QStringLiteral("MR"), plot.rows, [](const IntervalRow& r) { return r.mr; });

    const double left = frame.left() + 16 + labelWidth + 12;
    const double right = frame.right() - 16 - mrWidth - 16;
    const double bottom = frame.bottom() - 2 * text.height() - 22;
    // At least 10 by 10, so that a very small frame cannot give a negative size.
    const QRectF area(left, top, std::max(10.0, right - left), std::max(10.0, bottom - top));
    const size_t n = plot.rows.size();
    drawn.interval.area = { area.x(), area.y(), area.width(), area.height() };
    drawn.interval.rows = n;
    // 600 pixels for 30 rows give bands of 20. Without rows the band is 0, which avoids a division
    // by zero.
    drawn.interval.band = n ? area.height() / static_cast<double>(n) : 0;
    drawn.labelLeft = frame.left() + 16;
    // The area and the row count are filled in by now, so the caller gets usable geometry here
    // too; grid and axis are left out.
    if (n == 0) {
        drawNoData(p, area, QStringLiteral("No rows in the table"));
        return drawn;
    }
    const double band = drawn.interval.band;
    // A little room either side of the axis' ends, so that markers at the ends stay whole.
    const double pad = std::min(10.0, area.width() / 20);
    // Grid, bars, markers and ticks share this mapping, which keeps them in line. An area 400 wide
    // gets a pad of 10 and leaves 380 for the values; one 100 wide gets 5 and leaves 90.
    auto xOf = [&](double v) { return toPixel(plot.axis, v, area.left() + pad, area.width() - 2 * pad); };

    // Stripes every other row, then the grid.
    p.setPen(Qt::NoPen);
    p.setBrush(kStripe);
    // Begins with the second row. The stripes reach beyond the area on both sides, to tie label,
    // bar and MR of a row together.
    for (size_t i = 1; i < n; i += 2)
        p.drawRect(
            QRectF(frame.left() + 8, area.top() + static_cast<double>(i) * band, frame.width() - 16, band));
    const std::vector<Tick> ticks = plot.axis.ticks(u'.');
    for (const Tick& t : plot.axis.ticks(u'.')) {
        p.setPen(QPen(t.major ? kGrid : kMinorGrid, 1));
        p.drawLine(QPointF(xOf(t.value), area.top()), QPointF(xOf(t.value), area.bottom()));
    }

    // The rows: label, interval bar, observed count, MR.
    const double barHeight = std::clamp(band * 0.42, 3.0, 14.0);
    // Bar and marker grow with the band, within limits: a band of 20 gives a bar 8.4 high and a
    // radius of 5.2, a band of 5 gives the smallest sizes, 3 and 2.5.
    const double markerRadius = std::clamp(band * 0.26, 2.5, 6.0);
    // The legend left the small font on the painter, while the label and MR columns were measured
    // in this one.
    p.setFont(font(kTextSize));
    for (size_t i = 0; i < n; ++i) {
        const IntervalRow& r = plot.rows[i];
        const double y = drawn.interval.centre(i);
        p.setPen(kInk);
        const QRectF labelBox(frame.left() + 16, y - band / 2, labelWidth, band);
        // A label cut to its longest length has lost its end: elided again, it loses more of it,
        // not its middle, so that it ends in one ellipsis.
        const Qt::TextElideMode elide = r.label.size() < kLabelLength ? Qt::ElideMiddle : Qt::ElideRight;
        p.drawText(
            labelBox, Qt::AlignRight | Qt::AlignVCenter, text.elidedText(q(r.label), elide, labelWidth));
        p.setPen(Qt::NoPen);
        p.setBrush(kBar);
        const double x0 = xOf(r.data.LCL), x1 = xOf(r.data.UCL);
        // An interval whose limits coincide, or nearly so, still shows as a sliver 1.5 pixels
        // wide.
        p.drawRect(QRectF(x0, y - barHeight / 2, std::max(1.5, x1 - x0), barHeight));
        // Comes after the bar, which would otherwise cover it.
        drawMarker(p, r.side, QPointF(xOf(r.data.FSub), y), markerRadius);
        p.setPen(sideColour(r.side));
        p.drawText(QRectF(area.right() + 16, y - band / 2, mrWidth, band), Qt::AlignRight | Qt::AlignVCenter,
            q(r.mr));
    }
    p.setPen(kInk);
    p.drawText(QRectF(area.right() + 16, area.top() - text.height() - 4, mrWidth, text.height()),
        Qt::AlignRight | Qt::AlignBottom, QStringLiteral("MR"));

    // The axis with its ticks, its zero and its title.
    p.setPen(QPen(kInk, 1));
    p.drawLine(area.bottomLeft(), area.bottomRight());
    p.setFont(font(kSmallSize));
    for (const Tick& t : ticks) {
        const double x = xOf(t.value);
        p.drawLine(QPointF(x, area.bottom()), QPointF(x, area.bottom() + (t.major ? 5 : 3)));
        if (!t.label.empty())
            p.drawText(QRectF(x - 60, area.bottom() + 6, 120, small.height()),
                Qt::AlignHCenter | Qt::AlignTop, q(t.label));
    }
    // The break belongs in the gap between zero and the lowest decade, where positions stand for
    // no value, so it goes midway between the two.
    if (plot.axis.hasZeroFloor())
        drawBreak(p, QPointF((xOf(0) + xOf(plot.axis.lowest())) / 2, area.bottom()), false);
    p.setFont(font(kTextSize));
    QString axisTitle = q(plot.axisTitle);
    // This axis may be linear as well, so the words are added only when they hold.
    if (plot.axis.isLog())
        axisTitle += QStringLiteral(", logarithmic scale");
    p.drawText(QRectF(area.left(), area.bottom() + small.height() + 12, area.width(), text.height()),
        Qt::AlignHCenter | Qt::AlignTop, axisTitle);
    return drawn;
}

/// The sprite of one scatter point, drawn once and stamped on every point of its side.
QImage pointSprite(Side side, double radius, qreal scale)
{
    // One pixel of margin around the dot leaves room for its smoothed edge. With radius 3 and
    // scale 2 the image is 16 device pixels wide, which is 8 units of the plot.
    const int size = static_cast<int>(std::ceil((2 * radius + 2) * scale));
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // From here on the sprite's painter measures in units of the plot, not in image pixels, so it
    // must come before the painter is made.
    image.setDevicePixelRatio(scale);
    // A new QImage holds undefined pixels, which would show around the dot.
    image.fill(Qt::transparent);
    QPainter sp(&image);
    sp.setRenderHint(QPainter::Antialiasing);
    // Must stay the grey of `scatterColour`, or the stamped points would differ from the legend
    // and from points drawn as circles.
    QColor c = side == Side::Inside ? QColor(0x9A, 0x9A, 0x9A) : sideColour(side);
    sp.setPen(Qt::NoPen);
    sp.setBrush(c);
    const double centre = (2 * radius + 2) / 2;
    sp.drawEllipse(QPointF(centre, centre), radius, radius);
    return image;
}

QColor scatterColour(Side side)
{
    return side == Side::Inside ? QColor(0x9A, 0x9A, 0x9A) : sideColour(side);
}

// Paints what `ScatterGeometry` lays out: this function measures the texts and fixes the area, the
// geometry places points and labels in it, and the painting then follows those places.
Drawn drawScatter(QPainter& p, const ScatterPlot& plot, const QRectF& frame)
{
    Drawn drawn;
    const double heading = drawHeading(p, frame, plot.title, plot.subtitle);
    const double radius = ScatterGeometry::kPointRadius;
    auto dot = [radius](Side side) {
        // Side and radius are captured by value, because the returned function is called after
        // `dot` has returned.
        return [side, radius](QPainter& painter, QPointF c) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(scatterColour(side));
            painter.drawEllipse(c, radius + 1, radius + 1);
        };
    };
    drawLegend(p, frame.left() + 16, frame.top() + heading,
        {
            { dot(Side::Above), QStringLiteral("MR > 1 (more frequent than chance allows)") },
            { dot(Side::Inside), QStringLiteral("MR = 1") },
            { dot(Side::Below), QStringLiteral("MR < 1 (less frequent)") },
            { [](QPainter& painter, QPointF c) {
                 painter.setPen(QPen(kGrey, 1.4, Qt::DashLine));
                 painter.drawLine(QPointF(c.x() - 10, c.y()), QPointF(c.x() + 10, c.y()));
             },
                QStringLiteral("equal frequency") },
        });
    QFontMetricsF text(font(kTextSize));
    QFontMetricsF small(font(kSmallSize));
    // The tick labels stand left of the area, so the widest one must be known before the area's
    // left edge can be set.
    double tickWidth = 0;
    for (const Tick& t : plot.yAxis.ticks(u'.'))
        tickWidth = std::max(tickWidth, small.horizontalAdvance(q(t.label)));
    const double top = frame.top() + heading + small.height() + 22;
    const double left = frame.left() + 16 + text.height() + 10 + tickWidth + 8;
    const double bottom = frame.bottom() - small.height() - text.height() - 26;
    // The 40 pixels on the right leave room for half of the last tick label, which is centred on
    // the end of the axis.
    const QRectF area(left, top, std::max(10.0, frame.right() - 40 - left), std::max(10.0, bottom - top));

    // Grid, diagonal, axes.
    auto xOf = [&](double v) { return toPixel(plot.xAxis, v, area.left(), area.width()); };
    auto yOf = [&](double v) { return toPixel(plot.yAxis, v, area.top(), area.height(), true); };
    for (const Tick& t : plot.xAxis.ticks(u'.')) {
        p.setPen(QPen(t.major ? kGrid : kMinorGrid, 1));
        p.drawLine(QPointF(xOf(t.value), area.top()), QPointF(xOf(t.value), area.bottom()));
    }
    for (const Tick& t : plot.yAxis.ticks(u'.')) {
        p.setPen(QPen(t.major ? kGrid : kMinorGrid, 1));
        p.drawLine(QPointF(area.left(), yOf(t.value)), QPointF(area.right(), yOf(t.value)));
    }
    // The line of equal frequency exists only where both axes have the value. With x from 1 to
    // 10,000 and y from 10 to 100,000 it runs from 10 to 10,000; without a common range it is left
    // out.
    const double from = std::max(plot.xAxis.lowest(), plot.yAxis.lowest());
    const double to = std::min(plot.xAxis.highest(), plot.yAxis.highest());
    if (from < to) {
        p.setPen(QPen(kGrey, 1.4, Qt::DashLine));
        p.drawLine(QPointF(xOf(from), yOf(from)), QPointF(xOf(to), yOf(to)));
    }

    // Grid and axes are drawn even without points.
    if (plot.points.empty())
        drawNoData(p, area, QStringLiteral("No word types with frequencies per million"));

    // The layout in pixels: one point per pixel, the labels clear of each other.
    p.setFont(font(kSmallSize));
    // In the order of `plot.labels`, since labels and sizes are matched by index. The 4 extra
    // pixels widen the white ground beside the text.
    std::vector<std::pair<double, double>> sizes;
    for (const std::u16string& label : plot.labels)
        sizes.emplace_back(small.horizontalAdvance(q(label)) + 4, small.height());
    // Shared with the caller through `drawn`, so it stays alive for tool tips after the drawing is
    // done.
    auto geometry = std::make_shared<ScatterGeometry>(
        plot, Rect { area.x(), area.y(), area.width(), area.height() }, sizes);
    drawn.scatter = geometry;

    // The points: stamped from a sprite on an image, drawn as circles elsewhere (SVG).
    const bool raster = p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster;
    // The sprite is made in device pixels, so that stamping does not enlarge it: a pixel ratio of
    // 2 and a zoom of 1.5 give 3. Only the horizontal zoom is read, so the painter must scale both
    // ways alike and not be rotated.
    const qreal scale = p.device() ? p.device()->devicePixelRatioF() * p.worldTransform().m11() : 1;
    Side current = Side::Inside;
    QImage sprite = pointSprite(current, radius, scale);
    // Half the sprite's width with its margin, as `pointSprite` lays it out; change both together
    // or the points shift.
    const double half = radius + 1;
    p.setPen(Qt::NoPen);
    p.setBrush(scatterColour(current));
    for (const PixelPoint& point : geometry->points()) {
        // The sprite is made anew only when the side changes, so consecutive points of one side
        // share it.
        if (point.side != current) {
            current = point.side;
            sprite = pointSprite(current, radius, scale);
            p.setBrush(scatterColour(current));
        }
        if (raster)
            p.drawImage(QPointF(point.x - half, point.y - half), sprite);
        else
            p.drawEllipse(QPointF(point.x, point.y), radius, radius);
    }

    // The labelled points ringed, their labels on a white ground, leader lines where moved away.
    for (size_t i = 0; i < geometry->labels().size(); ++i) {
        // Placements, anchors and `plot.labels` run in parallel: index i is the same word type in
        // the three lists.
        const auto& placement = geometry->labels()[i];
        const QPointF anchor(geometry->anchors()[i].first, geometry->anchors()[i].second);
        p.setPen(QPen(kInk, 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(anchor, radius + 1.5, radius + 1.5);
        // A label for which no place was found is left out; its point keeps the ring.
        if (!placement)
            continue;
        const QRectF box(placement->box.x, placement->box.y, placement->box.w, placement->box.h);
        if (placement->leader) {
            // Clamping gives the spot of the box nearest to the point: from (10, 50) to a box
            // spanning 30 to 80 across and 20 to 32 down, the line ends at (30, 32).
            const QPointF foot(std::clamp(anchor.x(), box.left(), box.right()),
                std::clamp(anchor.y(), box.top(), box.bottom()));
            p.setPen(QPen(kGrey, 0.9));
            p.drawLine(anchor, foot);
        }
        p.setPen(Qt::NoPen);
        // Slightly see-through, so that points under a label still show faintly.
        p.setBrush(QColor(255, 255, 255, 215));
        p.drawRect(box);
        p.setPen(kInk);
        p.drawText(box, Qt::AlignCenter, q(plot.labels[i]));
    }

    // The axes, their ticks, zeros and titles.
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::NoBrush);
    p.drawLine(area.bottomLeft(), area.bottomRight());
    p.drawLine(area.bottomLeft(), area.topLeft());
    for (const Tick& t : plot.xAxis.ticks(u'.')) {
        const double x = xOf(t.value);
        p.drawLine(QPointF(x, area.bottom()), QPointF(x, area.bottom() + (t.major ? 5 : 3)));
        if (!t.label.empty())
            p.drawText(QRectF(x - 60, area.bottom() + 6, 120, small.height()),
                Qt::AlignHCenter | Qt::AlignTop, q(t.label));
    }
    for (const Tick& t : plot.yAxis.ticks(u'.')) {
        const double y = yOf(t.value);
        p.drawLine(QPointF(area.left() - (t.major ? 5 : 3), y), QPointF(area.left(), y));
        if (!t.label.empty())
            p.drawText(QRectF(area.left() - 8 - tickWidth, y - small.height() / 2, tickWidth, small.height()),
                Qt::AlignRight | Qt::AlignVCenter, q(t.label));
    }
    if (plot.xAxis.hasZeroFloor())
        drawBreak(p, QPointF((xOf(0) + xOf(plot.xAxis.lowest())) / 2, area.bottom()), false);
    if (plot.yAxis.hasZeroFloor())
        drawBreak(p, QPointF(area.left(), (yOf(0) + yOf(plot.yAxis.lowest())) / 2), true);
    p.setFont(font(kTextSize));
    p.drawText(QRectF(area.left(), area.bottom() + small.height() + 14, area.width(), text.height()),
        Qt::AlignHCenter | Qt::AlignTop, q(plot.xTitle) + QStringLiteral(", logarithmic scale"));
    // After the turn, x runs up the screen and y to the right, so the box is as long as the area
    // is high and the title reads upwards. Without the restore, anything drawn later would be
    // turned too.
    p.save();
    p.translate(frame.left() + 16, area.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-area.height() / 2, 0, area.height(), text.height()), Qt::AlignHCenter | Qt::AlignTop,
        q(plot.yTitle) + QStringLiteral(", logarithmic scale"));
    p.restore();
    return drawn;
}

} // namespace

const std::u16string& Figure::title() const
{
    // The last branch takes every kind but the first two, so a new kind needs its own case here.
    return kind == Kind::Interval ? interval.title : kind == Kind::Scatter ? scatter.title : dispersion.title;
}

// An interval plot grows by 22 pixels a row once that exceeds the least height: 29 rows would need
// 788 and get 800, 30 rows get 810.
QSizeF fileSize(const Figure& figure)
{
    if (figure.kind == Kind::Dispersion)
        return QSizeF(1200, dispersionHeight(figure.dispersion));
    if (figure.kind == Kind::Interval)
        return QSizeF(1200, std::max(800.0, 150.0 + 22.0 * static_cast<double>(figure.interval.rows.size())));
    return QSizeF(1200, 800);
}

// Counts the whole frame as visible, as a file or a full repaint needs.
Drawn draw(QPainter& painter, const Figure& figure, const QRectF& frame)
{
    return draw(painter, figure, frame, frame);
}

// The result holds geometry for the figure's own kind only; the other members keep their defaults.
// Only the dispersion drawing uses `visible`, the others paint the whole frame.
Drawn draw(QPainter& painter, const Figure& figure, const QRectF& frame, const QRectF& visible)
{
    // The drawings change pen, brush and font freely and rely on the restore below, so they must
    // come back here instead of throwing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(frame, Qt::white);
    Drawn drawn;
    switch (figure.kind) {
    case Kind::Interval:
        drawn = drawInterval(painter, figure.interval, frame);
        break;
    case Kind::Scatter:
        drawn = drawScatter(painter, figure.scatter, frame);
        break;
    case Kind::Dispersion:
        drawn.dispersion = drawDispersion(painter, figure.dispersion, frame, visible);
        break;
    }
    painter.restore();
    return drawn;
}

} // namespace orvalis::plot
