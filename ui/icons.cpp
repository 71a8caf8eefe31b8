/*
 * Paints the program's pictures with QPainter when they are asked for, keeping nothing between
 * calls. The two icon functions gather pixmaps, each painted anew for its size, into one QIcon,
 * from which Qt takes the size and state a widget needs. They work with QPixmap, so the
 * application object must exist before either is called.
 */
#include "ui/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPixmap>

namespace orvalis {

namespace {

QPainterPath crossOutline(int size)
{
    // At size 16 the diagonals run from 3.2 to 12.8 and are 2.56 wide; the square caps lengthen
    // each end by half that width.
    const qreal inset = size * 0.2;
    QPainterPath lines;
    lines.moveTo(inset, inset);
    lines.lineTo(size - inset, size - inset);
    lines.moveTo(size - inset, inset);
    lines.lineTo(inset, size - inset);
    QPainterPathStroker stroker;
    stroker.setWidth(size * 0.16);
    stroker.setCapStyle(Qt::SquareCap);
    // Joins the two overlapping strokes into one shape; otherwise the edge line drawn along the
    // path would also run through the middle of the cross.
    return stroker.createStroke(lines).simplified();
}

QPixmap crossPixmap(int size, bool enabled)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath cross = crossOutline(size);
    if (enabled) {
        painter.fillPath(cross, QColor(0xd0, 0x1c, 0x1c));
        painter.strokePath(cross, QPen(QColor(0x8a, 0x10, 0x10), 0.8));
    } else {
        painter.strokePath(cross, QPen(QColor(0x90, 0x90, 0x90), 1.0));
    }
    return pixmap;
}

QPixmap programPixmap(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // All coordinates below are on a 48 by 48 grid: at size 24, the 44 wide square comes out 22
    // pixels wide.
    painter.scale(size / 48.0, size / 48.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x5f, 0x7a));
    painter.drawRoundedRect(QRectF(2, 2, 44, 44), 8, 8);
    QColor line(Qt::white);
    line.setAlphaF(0.85f);
    painter.setBrush(line);
    for (const QRectF& bar :
        { QRectF(8, 10, 26, 3), QRectF(8, 17, 14, 3), QRectF(8, 31, 12, 3), QRectF(8, 38, 20, 3) })
        painter.drawRoundedRect(bar, 1.5, 1.5);
    // The coloured bar fills the place left free in the rows, which start at 10, 17, 24, 31 and
    // 38.
    painter.setBrush(QColor(0xf2, 0xc1, 0x4e));
    painter.drawRoundedRect(QRectF(8, 24, 16, 3), 1.5, 1.5);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 3));
    painter.drawEllipse(QPointF(30, 25.5), 7.5, 7.5);
    painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(35.5, 31), QPointF(41, 36.5));
    return pixmap;
}

} // namespace

QIcon clearIcon()
{
    QIcon icon;
    for (int size : { 16, 32 }) {
        icon.addPixmap(crossPixmap(size, true), QIcon::Normal);
        icon.addPixmap(crossPixmap(size, false), QIcon::Disabled);
    }
    return icon;
}

QIcon programIcon()
{
    QIcon icon;
    for (int size : { 16, 24, 32, 48, 64, 128, 256 })
        icon.addPixmap(programPixmap(size));
    return icon;
}

} // namespace orvalis
