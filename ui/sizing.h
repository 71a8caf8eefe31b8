// Sizes of the design at 96 dpi, grown where the user's font needs more room.
#pragma once

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace orvalis {

/// A button as wide as designed, or as its caption needs if that is more.
inline void fitWidth(QAbstractButton* button, int designWidth)
{
    const int needed = button->fontMetrics().horizontalAdvance(button->text()) + 16;
    button->setFixedWidth(qMax(designWidth, needed));
}

/// A one-line edit as wide as designed, or as `sample` needs in the user's font if that is more.
inline void fitWidth(QLineEdit* edit, int designWidth, const QString& sample)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth
        = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QSize text(edit->fontMetrics().horizontalAdvance(sample) + 8, edit->fontMetrics().height());
    const int needed = edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, edit).width();
    edit->setFixedWidth(qMax(designWidth, needed));
}

} // namespace orvalis
