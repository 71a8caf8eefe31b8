/*
 * Styles table cells and shows the full text of a cut cell as its tool tip. Painting and the tool
 * tip test both take their cell data from initStyleOption, so they work from the same text and
 * font.
 */
#include "ui/tablecells.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

namespace orvalis {

ResultsCellDelegate::ResultsCellDelegate(bool headerLook, QObject* parent)
    : QStyledItemDelegate(parent)
    , headerLook_(headerLook)
{
}

void ResultsCellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (headerLook_ && !(option->state & QStyle::State_Selected))
        option->backgroundBrush = option->palette.button();
}

bool ResultsCellDelegate::isElided(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The copy is needed because initStyleOption writes the cell's text and font into the option
    // it gets.
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QStyle* style = cell.widget ? cell.widget->style() : nullptr;
    if (!style)
        return false;
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, cell.widget);
    // The margin is taken off both sides: with a text rectangle 100 wide and a margin of 3, a text
    // of 94 fits and one of 95 counts as cut.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, cell.widget) + 1;
    return cell.fontMetrics.horizontalAdvance(cell.text) > textRect.width() - 2 * margin;
}

bool ResultsCellDelegate::helpEvent(
    QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    if (isElided(option, index)) {
        // As rich text, so that a word type that looks like markup is shown as it is, on one line.
        const QString text = QStringLiteral("<p style='white-space:pre'>%1</p>")
                                 .arg(index.data().toString().toHtmlEscaped());
        QToolTip::showText(event->globalPos(), text, view, option.rect);
    } else {
        // Removes a tip still showing from a cell visited before.
        QToolTip::hideText();
    }
    // Reports the event as handled in both cases, so the base class adds no tip of its own.
    return true;
}

} // namespace orvalis
