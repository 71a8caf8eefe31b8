// Sizes of the design at 96 dpi, grown where the user's font needs more room.
#pragma once

#include <QAbstractButton>
#include <QFontMetrics>

namespace orvalis {

/// A button as wide as designed, or as its caption needs if that is more.
inline void fitWidth(QAbstractButton* button, int designWidth)
{
    const int needed = button->fontMetrics().horizontalAdvance(button->text()) + 16;
    button->setFixedWidth(qMax(designWidth, needed));
}

} // namespace orvalis
