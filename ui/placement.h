// Where a window opens: beside another one, when the screen has room for it there.
#pragma once

#include <optional>

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace orvalis {

/// The top left corner for a window frame of `size` right of `anchor` (else left of it), top edges
/// level as far as the screen allows; none when neither side of `available` has room.
std::optional<QPoint> besidePosition(const QRect& anchor, const QSize& size, const QRect& available);

/// Moves the top-level `window` beside `anchor` (both frames) when the screen has room; else leaves it
/// where the window manager puts it.
void placeBeside(QWidget* window, const QWidget* anchor);

/// `size` made no larger than `available`, less the frame `margins` around it.
QSize fittedSize(const QSize& size, const QSize& margins, const QSize& available);

/// Keeps the top-level `window`, its frame and its minimum size within the available area of its screen:
/// shrinks it where it is larger, and moves it back inside where it sticks out.
void fitToScreen(QWidget* window);

/// Shows the top-level `window`, restores it when minimized, and brings it to the front.
void bringUp(QWidget* window);

} // namespace orvalis
