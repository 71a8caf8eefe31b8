// The widths of the results table's columns: the user cannot resize them, so the program sizes them
// for the font in use, so that no word type, number or header is cut.
#pragma once

#include <array>

#include <QObject>

#include "results/columns.h"

class QTableView;

namespace orvalis {

class TableModel;

class ResultsColumns : public QObject
{
    Q_OBJECT

public:
    /// How many of the longest word types (by code units) are measured at each rebuild.
    static constexpr size_t kMeasuredTypes = 16;

    /// Sizes the columns of `view` from now on; `designWidths` are the widths drawn for the small font.
    ResultsColumns(QTableView* view, const std::array<int, ColumnCount>& designWidths);

    /// Measures the table after a rebuild: the word-type column takes the longest word type among the
    /// rows (measured on the few longest by code units), every column at least its header and its
    /// widest possible number.
    void fit(const TableModel& table);

    /// The width a column needs, as last measured (before the cap and the stretch).
    int naturalWidth(int column) const { return natural_[static_cast<size_t>(column)]; }

    /// The width of the columns with headers of the largest totals and short word types: what a
    /// window needs to show them all at first.
    int expectedWidth() const;

    /// Sets the widths: the word-type column capped at half the window's width, and the last of the six
    /// stretched over what the view has left beside the extra columns shown (sized by their owner).
    void apply();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int cellWidth(const QString& text) const;

    QTableView* view_;
    QObject* viewport_;
    std::array<int, ColumnCount> design_;
    std::array<int, ColumnCount> natural_;
};

} // namespace orvalis
