// What the drawings of the plots share: their colours, fonts, texts and heading.
#pragma once

#include <algorithm>
#include <string>

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QRectF>
#include <QString>

class QPainter;

namespace orvalis::plot {

// The Okabe-Ito colours, which readers with every common colour vision deficiency tell apart.
inline const QColor kVermillion(0xD5, 0x5E, 0x00);
inline const QColor kBlue(0x00, 0x72, 0xB2);
inline const QColor kSkyBlue(0x56, 0xB4, 0xE9);
inline const QColor kInk(0x20, 0x20, 0x20);
inline const QColor kGrey(0x80, 0x80, 0x80);
inline const QColor kGrid(0xDD, 0xDD, 0xDD);
inline const QColor kMinorGrid(0xF0, 0xF0, 0xF0);
inline const QColor kStripe(0xF6, 0xF6, 0xF6);
inline const QColor kBar(0xA9, 0xD7, 0xF2); // sky blue on white at 50 %

inline constexpr double kTitleSize = 19, kTextSize = 14, kSmallSize = 13;

/// The plots' font at a size in pixels: DejaVu Sans, there on every Debian system, also without a
/// display; any sans serif font else.
QFont font(double pixels, bool bold = false);

/// A text to draw; what an SVG's XML cannot hold becomes U+FFFD.
QString q(const std::u16string& text);

/// The width of a column of texts: the widest of its heading and the texts `textOf` gives for `items`.
template <class Items, class TextOf>
double columnWidth(const QFontMetricsF& metrics, const QString& heading, const Items& items, TextOf textOf)
{
    double width = metrics.horizontalAdvance(heading);
    for (const auto& item : items)
        width = std::max(width, metrics.horizontalAdvance(q(textOf(item))));
    return width;
}

/// Title and subtitle at the top of the frame; returns the height they took.
double drawHeading(
    QPainter& p, const QRectF& frame, const std::u16string& title, const std::u16string& subtitle);

/// The heading's height, as `drawHeading` takes it.
double headingHeight();

/// A grey text in the middle of an area that has nothing to show.
void drawNoData(QPainter& p, const QRectF& area, const QString& text);

} // namespace orvalis::plot
