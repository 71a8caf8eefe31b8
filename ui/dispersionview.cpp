/*
 * Draws a dispersion plot and finds the strip under the mouse. Painting, tool tips and clicks
 * share one cached layout: setPlot and a resize mark it stale, and stripGeometry lays it out again
 * at the next use, so that a point is matched against the strips as they are drawn.
 */
#include "ui/dispersionview.h"

#include <cmath>

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include "plot/dispersiondrawing.h"

namespace orvalis {

DispersionView::DispersionView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Dispersion"));
    setMouseTracking(true);
    // Qt then no longer clears the background, so paintEvent has to fill the whole exposed
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumWidth(480);
}

void DispersionView::setPlot(NameList names, plot::DispersionPlot plot)
{
    names_ = std::move(names);
    plot_ = std::move(plot);
    stale_ = true;
    // Rounded up, since a height cut to whole pixels would clip the last strip: 300.2 becomes 301.
    setMinimumHeight(static_cast<int>(std::ceil(plot::dispersionHeight(plot_))));
    update();
}

const plot::DispersionGeometry& DispersionView::stripGeometry()
{
    if (stale_) {
        geometry_ = plot::dispersionGeometry(plot_, QRectF(rect()));
        stale_ = false;
    }
    return geometry_;
}

std::optional<size_t> DispersionView::stripAt(QPointF position)
{
    const plot::DispersionGeometry& g = stripGeometry();
    if (position.x() < g.labelLeft || position.x() > width())
        return std::nullopt;
    return g.stripAt(position.y());
}

QString DispersionView::describe(size_t strip) const
{
    // at() throws for a place that is not in the plot, where [] would read past the end.
    return QString::fromStdU16String(plot::describeStrip(names_, plot_.strips.at(strip)));
}

void DispersionView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const plot::DispersionGeometry& g = stripGeometry();
    plot::drawDispersion(painter, plot_, QRectF(rect()), QRectF(event->rect()), g);
}

void DispersionView::resizeEvent(QResizeEvent* event)
{
    stale_ = true;
    QWidget::resizeEvent(event);
}

bool DispersionView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (const auto strip = stripAt(help->pos()))
            QToolTip::showText(help->globalPos(), describe(*strip), this);
        else
            QToolTip::hideText();
        // Handled off the strips as well, where any tip still showing is hidden.
        return true;
    }
    return QWidget::event(event);
}

void DispersionView::mouseReleaseEvent(QMouseEvent* event)
{
    // A strip's place in the plot need not be its file's place in the name list; the signal
    // carries the latter.
    if (event->button() == Qt::LeftButton)
        if (const auto strip = stripAt(event->position()))
            emit fileClicked(static_cast<int>(plot_.strips[*strip].file));
    QWidget::mouseReleaseEvent(event);
}

} // namespace orvalis
