#include "ui/columnsizing.h"

#include <QEvent>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

#include "analysis/text/numformat.h"
#include "results/tablemodel.h"

namespace orvalis {

namespace {

// The widest texts the number columns hold: MR in the general format (15 significant digits,
// scientific below 0.0001), and a count of ten digits; a column of larger counts takes its largest.
const QString kWidestMr = QStringLiteral("8.88888888888888E-308");
const QString kWidestCount = QStringLiteral("4294967295");

// The widest count text of a column: ten digits at least, so that the columns keep their widths for
// every table of smaller counts.
QString widestCount(const TableModel& table, int column)
{
    const QString largest = QString::fromStdU16String(formatCount(table.largestCount(column)));
    return largest.size() > kWidestCount.size() ? largest : kWidestCount;
}

} // namespace

ResultsColumns::ResultsColumns(QTableView* view, const std::array<int, ColumnCount>& designWidths)
    : QObject(view)
    , view_(view)
    , viewport_(view->viewport())
    , design_(designWidths)
    , natural_(designWidths)
{
    viewport_->installEventFilter(this);
    view_->horizontalHeader()->setStretchLastSection(false);
    apply();
}

int ResultsColumns::cellWidth(const QString& text) const
{
    // The text, the margins the style keeps on either side of a cell's text, and the grid line.
    const int margin = view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1;
    return view_->fontMetrics().horizontalAdvance(text) + 2 * margin + 1;
}

void ResultsColumns::fit(const TableModel& table)
{
    QHeaderView* header = view_->horizontalHeader();
    for (int column = 0; column < ColumnCount; ++column) {
        int width = design_[static_cast<size_t>(column)];
        if (!table.isDesignState())
            width = qMax(width, header->sectionSizeHint(column));
        if (column == MrColumn)
            width = qMax(width, cellWidth(kWidestMr));
        else if (column != TypeColumn)
            width = qMax(width, cellWidth(widestCount(table, column)));
        natural_[static_cast<size_t>(column)] = width;
    }
    // Pixels do not follow code units exactly, so several of the longest are measured.
    int& types = natural_[TypeColumn];
    for (size_t row : table.longestTypes(kMeasuredTypes))
        types = qMax(types, cellWidth(QString::fromStdU16String(table.cell(row, TypeColumn))));
    apply();
}

int ResultsColumns::expectedWidth() const
{
    const QString widestHeaders[ColumnCount] = { QStringLiteral("Type"), QStringLiteral("MR (Minimal Ratio)"),
        QStringLiteral("Freq. in the ref. text (out of 4294967295 tokens)"),
        QStringLiteral("Freq. in the subtext (out of 4294967295 tokens)"),
        QStringLiteral("Lower confidence limit"), QStringLiteral("Upper confidence limit") };
    const QHeaderView* header = view_->horizontalHeader();
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 2;
    int width = 0;
    for (int column = 0; column < ColumnCount; ++column)
        width += qMax(natural_[static_cast<size_t>(column)],
            header->fontMetrics().horizontalAdvance(widestHeaders[column]) + margin);
    return width;
}

void ResultsColumns::apply()
{
    QHeaderView* header = view_->horizontalHeader();
    const int cap = qMax(design_[TypeColumn], view_->window()->width() / 2);
    int total = 0;
    for (int section = ColumnCount; section < header->count(); ++section)
        if (!header->isSectionHidden(section))
            total += header->sectionSize(section);
    for (int column = 0; column < ColumnCount; ++column) {
        int width = natural_[static_cast<size_t>(column)];
        if (column == TypeColumn)
            width = qMin(width, cap);
        if (column == ColumnCount - 1)
            width = qMax(width, view_->viewport()->width() - total);
        header->resizeSection(column, width);
        total += width;
    }
}

bool ResultsColumns::eventFilter(QObject* watched, QEvent* event)
{
    // Compared, not asked of the view: events also come while the view is being destroyed.
    if (watched == viewport_ && event->type() == QEvent::Resize)
        apply();
    return QObject::eventFilter(watched, event);
}

} // namespace orvalis
