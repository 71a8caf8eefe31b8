// Drawing the plots with QPainter, on screen, into an image or into SVG.
#pragma once

#include <memory>

#include <QRectF>

#include "plot/dispersion.h"
#include "plot/geometry.h"
#include "plot/plotmodel.h"

class QPainter;

namespace orvalis::plot {

/// One of the plots, ready to draw.
struct Figure
{
    Kind kind = Kind::Interval;
    IntervalPlot interval;
    ScatterPlot scatter;
    DispersionPlot dispersion;

    const std::u16string& title() const;
};

/// Where a drawing put its rows, for tool tips and clicks.
struct Drawn
{
    IntervalGeometry interval;
    double labelLeft = 0; // the interval plot's row labels begin here
    std::shared_ptr<const ScatterGeometry> scatter;
    DispersionGeometry dispersion;
};

/// Draws the figure on a white background over `frame`.
Drawn draw(QPainter& painter, const Figure& figure, const QRectF& frame);
/// The same, drawing only what lies in `visible` where that saves work (the dispersion plot's strips).
Drawn draw(QPainter& painter, const Figure& figure, const QRectF& frame, const QRectF& visible);

/// The size at which a figure is written to a file: at least 1200 x 800, taller for many rows; the
/// dispersion plot as tall as its strips need.
QSizeF fileSize(const Figure& figure);

} // namespace orvalis::plot
