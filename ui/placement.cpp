#include "ui/placement.h"

#include <QScreen>
#include <QWidget>

namespace orvalis {

std::optional<QPoint> besidePosition(const QRect& anchor, const QSize& size, const QRect& available)
{
    if (size.height() > available.height())
        return std::nullopt;
    const int top = qBound(available.top(), anchor.top(), available.bottom() + 1 - size.height());
    if (anchor.right() + size.width() <= available.right())
        return QPoint(anchor.right() + 1, top);
    if (anchor.left() - size.width() >= available.left())
        return QPoint(anchor.left() - size.width(), top);
    return std::nullopt;
}

void placeBeside(QWidget* window, const QWidget* anchor)
{
    if (!anchor || !anchor->isVisible() || !anchor->screen())
        return;
    // Before its first showing a window has no frame yet: take the anchor's frame margins for it.
    const QRect anchorFrame = anchor->frameGeometry();
    const QSize margins = anchorFrame.size() - anchor->geometry().size();
    const QSize frame = window->size() + margins;
    const auto at = besidePosition(anchorFrame, frame, anchor->screen()->availableGeometry());
    if (at)
        window->move(*at);
}

} // namespace orvalis
