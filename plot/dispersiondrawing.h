// Drawing the dispersion plot with QPainter: the files' strips one under the other, a tick for each hit.
#pragma once

#include <QRectF>

#include "plot/dispersion.h"
#include "plot/geometry.h"

class QPainter;

namespace orvalis::plot {

/// The plot's height, as its strips need it.
double dispersionHeight(const DispersionPlot& plot);

/// Where the strips of the plot go when it is drawn over `frame`.
DispersionGeometry dispersionGeometry(const DispersionPlot& plot, const QRectF& frame);

/// Draws the plot over `frame` (its background already white): the heading, the axis of places above
/// the strips, and the strips that lie in `visible`.
DispersionGeometry drawDispersion(
    QPainter& p, const DispersionPlot& plot, const QRectF& frame, const QRectF& visible);
/// The same, the strips where `geometry` (from `dispersionGeometry` over the same frame) has them.
DispersionGeometry drawDispersion(QPainter& p, const DispersionPlot& plot, const QRectF& frame,
    const QRectF& visible, const DispersionGeometry& geometry);

} // namespace orvalis::plot
