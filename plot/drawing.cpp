/*
 * Gives the plots their common look: fonts, drawable strings, the two-line heading and the notice
 * for an empty plot. Layout code can ask for the heading's height without a painter, and
 * drawHeading returns the height it used, so that the content can start right below.
 */
#include "plot/drawing.h"

#include <QFontMetricsF>
#include <QPainter>

#include "plot/plotmodel.h"

namespace orvalis::plot {

QFont font(double pixels, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(static_cast<int>(pixels));
    f.setBold(bold);
    return f;
}

QString q(const std::u16string& text)
{
    return QString::fromStdU16String(drawableText(text));
}

double headingHeight()
{
    // These are the steps by which drawHeading moves y, in the same order; change both together,
    // or content laid out by this height no longer meets the heading.
    return 10 + QFontMetricsF(font(kTitleSize, true)).height() + 4 + QFontMetricsF(font(kSmallSize)).height()
        + 8;
}

double drawHeading(
    QPainter& p, const QRectF& frame, const std::u16string& title, const std::u16string& subtitle)
{
    double y = frame.top() + 10;
    p.setPen(kInk);
    p.setFont(font(kTitleSize, true));
    QFontMetricsF big(p.font());
    p.drawText(QRectF(frame.left() + 16, y, frame.width() - 32, big.height()),
        Qt::AlignLeft | Qt::AlignVCenter, big.elidedText(q(title), Qt::ElideRight, frame.width() - 32));
    y += big.height() + 4;
    p.setFont(font(kSmallSize));
    QFontMetricsF small(p.font());
    p.setPen(QColor(0x50, 0x50, 0x50));
    p.drawText(QRectF(frame.left() + 16, y, frame.width() - 32, small.height()),
        Qt::AlignLeft | Qt::AlignVCenter, small.elidedText(q(subtitle), Qt::ElideRight, frame.width() - 32));
    y += small.height() + 8;
    return y - frame.top();
}

void drawNoData(QPainter& p, const QRectF& area, const QString& text)
{
    p.setPen(kGrey);
    p.setFont(font(kTextSize));
    p.drawText(area, Qt::AlignCenter, text);
}

} // namespace orvalis::plot
