#include "ui/placement.h"

#include <QLayout>
#include <QScreen>
#include <QWidget>

namespace orvalis {

std::optional<QPoint> besidePosition(const QRect& anchor, const QSize& size, const QRect& available)
{
    if (size.height() > available.height())
        return std::nullopt;
    // The height check above keeps the bounds in order. With rows 0 to 1079 available, a frame 800
    // high beside an anchor at 500 opens at 280.
    const int top = qBound(available.top(), anchor.top(), available.bottom() + 1 - size.height());
    // QRect::right() is the last column inside, so the new frame starts one further.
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

namespace {

constexpr QSize kUsualFrame(8, 36);

} // namespace

QSize fittedSize(const QSize& size, const QSize& margins, const QSize& available)
{
    return size.boundedTo(available - margins).expandedTo(QSize(1, 1));
}

void fitToScreen(QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    if (QLayout* layout = window->layout())
        layout->activate(); // the minimum size the layout asks for
    // Before its first showing a window has no frame yet: room is left for a usual title bar and border.
    const QSize margins = window->testAttribute(Qt::WA_WState_Created) && window->isVisible()
        ? window->frameGeometry().size() - window->geometry().size()
        : kUsualFrame;
    const QSize room = fittedSize(available.size(), margins, available.size());
    if (window->minimumWidth() > room.width() || window->minimumHeight() > room.height())
        window->setMinimumSize(window->minimumSize().boundedTo(room));
    if (window->width() > room.width() || window->height() > room.height())
        window->resize(window->size().boundedTo(room));
    // Back inside where the frame sticks out past the right or bottom edge, else past the left or top.
    QRect frame(window->pos(), window->size() + margins);
    QPoint at = frame.topLeft();
    if (frame.right() > available.right())
        at.setX(available.right() + 1 - frame.width());
    if (frame.bottom() > available.bottom())
        at.setY(available.bottom() + 1 - frame.height());
    at.setX(qMax(at.x(), available.left()));
    at.setY(qMax(at.y(), available.top()));
    if (at != frame.topLeft())
        window->move(at);
}

void bringUp(QWidget* window)
{
    fitToScreen(window);
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace orvalis
