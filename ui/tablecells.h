// How the results table draws its cells: the word-type column in the look of a fixed header column,
// and every cell whose text is cut showing the whole text as its tool tip.
#pragma once

#include <QStyledItemDelegate>

namespace orvalis {

class ResultsCellDelegate : public QStyledItemDelegate
{
public:
    /// `headerLook`: the cells keep the button colour of a fixed column (unless selected).
    ResultsCellDelegate(bool headerLook, QObject* parent);

    /// True when the cell's text does not fit its width and is shown cut.
    bool isElided(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    bool headerLook_;
};

} // namespace orvalis
