// Drawing the dispersion plot with QPainter: the files' strips one under the other, a tick for each hit.
#pragma once

#include <QRectF>

#include "plot/dispersion.h"
#include "plot/geometry.h"

class QPainter;

namespace orvalis::plot {

/// Draws the plot over `frame` (its background already white): the heading, the axis of places above
/// the strips, and the strips that lie in `visible`.
DispersionGeometry drawDispersion(
    QPainter& p, const DispersionPlot& plot, const QRectF& frame, const QRectF& visible);

} // namespace orvalis::plot
