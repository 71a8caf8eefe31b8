// Whether a drawn dispersion plot has a tick at a place of a strip: for the tests of the drawing and of
// the window, which look at the pixels.
#pragma once

#include <cmath>
#include <cstddef>

#include <QColor>
#include <QImage>

#include "plot/geometry.h"

namespace orvalis::test {

/// True when the strip `strip` of the plot drawn into `image` (laid out as `g`) has a tick's blue at
/// `place` (0 to 1), in the middle of its band. Drawn smoothly, a tick may share its colour between two
/// columns of pixels.
inline bool tickDrawn(const QImage& image, const plot::DispersionGeometry& g, size_t strip, double place)
{
    const int x = static_cast<int>(std::floor(g.area.x + place * g.area.w));
    const int y = static_cast<int>(g.area.y + (static_cast<double>(strip) + 0.5) * g.band);
    for (int dx = -1; dx <= 1; ++dx) {
        const QColor c = image.pixelColor(x + dx, y);
        if (c.blue() - c.red() > 60)
            return true;
    }
    return false;
}

} // namespace orvalis::test
