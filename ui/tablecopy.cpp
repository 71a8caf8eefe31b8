#include "ui/tablecopy.h"

#include <algorithm>

#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QTableView>

#include "results/tablemodel.h"

namespace orvalis {

QString rowsAsText(const TableModel& table, const std::vector<size_t>& rows)
{
    std::u16string text = table.line(0);
    text += u'\n';
    for (size_t row : rows) {
        text += table.line(row);
        text += u'\n';
    }
    return QString::fromStdU16String(text);
}

TableCopy::TableCopy(QTableView* view, const TableModel& table)
    : QObject(view)
    , view_(view)
    , table_(table)
{
    view_->installEventFilter(this);
}

void TableCopy::copy()
{
    std::vector<size_t> rows;
    for (const QItemSelectionRange& range : view_->selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(static_cast<size_t>(row) + 1); // the model's row 0 is the table's row 1
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.empty())
        return;
    QGuiApplication::clipboard()->setText(rowsAsText(table_, rows));
}

bool TableCopy::eventFilter(QObject* watched, QEvent* event)
{
    // The view's own Copy would put the current cell alone on the clipboard.
    if (watched == view_
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy)) {
            if (event->type() == QEvent::KeyPress)
                copy();
            event->accept();
            return event->type() == QEvent::KeyPress;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orvalis
