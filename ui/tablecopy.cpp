/*
 * Copies the selected table rows to the clipboard as text when the Copy key reaches the view. The
 * event filter calls copy, which turns the selection into table row numbers and has rowsAsText
 * build the lines, with the header first.
 */
#include "ui/tablecopy.h"

#include <algorithm>

#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QTableView>

#include "results/extracolumns.h"
#include "results/tablemodel.h"

namespace orvalis {

QString rowsAsText(const TableModel& table, const std::vector<size_t>& rows, const std::vector<int>& extras)
{
    std::u16string text = table.line(0);
    for (const int extra : extras)
        text.append(u"\t").append(extraHeader(extra));
    text += u'\n';
    for (size_t row : rows) {
        text += table.line(row);
        for (const int extra : extras)
            text.append(u"\t").append(extraCell(table, row, extra));
        text += u'\n';
    }
    return QString::fromStdU16String(text);
}

TableCopy::TableCopy(QTableView* view, const TableModel& table, std::function<std::vector<int>()> shownExtras)
    : QObject(view)
    , view_(view)
    , table_(table)
    , shownExtras_(std::move(shownExtras))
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
    // Ranges come in no set order and several can cover one row. Sorting comes first because
    // unique drops only neighbouring repeats: 5, 2, 5 becomes 2, 5.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // With nothing selected the clipboard keeps what it had.
    if (rows.empty())
        return;
    // An empty shownExtras_ must not be called, as that would throw; it counts as no extra
    // columns.
    QGuiApplication::clipboard()->setText(
        rowsAsText(table_, rows, shownExtras_ ? shownExtras_() : std::vector<int> {}));
}

bool TableCopy::eventFilter(QObject* watched, QEvent* event)
{
    // The view's own Copy would put the current cell alone on the clipboard.
    if (watched == view_
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Accepting the ShortcutOverride makes Qt deliver the keys as a KeyPress instead of firing
        // a shortcut; the copy is made only then, and returning true keeps that press from the
        // view.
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
