// Ctrl+C in the results table: the selected rows as tab-separated text, under the header line.
#pragma once

#include <functional>
#include <vector>

#include <QObject>
#include <QString>

class QTableView;

namespace orvalis {

class TableModel;

/// The header line and the given table rows (1 and up), each as the results file writes its lines,
/// then the cells of the extra columns `extras` (extracolumns.h) after a tab each, ended by line breaks.
QString rowsAsText(
    const TableModel& table, const std::vector<size_t>& rows, const std::vector<int>& extras = {});

/// Puts the selected rows of the view on the clipboard at the Copy key (Ctrl+C).
class TableCopy : public QObject
{
    Q_OBJECT

public:
    /// `shownExtras` tells which extra columns the view shows, to be copied too.
    TableCopy(QTableView* view, const TableModel& table, std::function<std::vector<int>()> shownExtras = {});

    /// The selected rows, top to bottom, on the clipboard.
    void copy();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableView* view_;
    const TableModel& table_;
    std::function<std::vector<int>()> shownExtras_;
};

} // namespace orvalis
