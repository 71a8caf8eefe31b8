/*
 * Serves a results table to Qt views without copying it: cells are fetched from the table when a
 * view asks for them. Model rows lie one below table rows, because the table's first row is spent
 * on the header. Columns from ColumnCount on are not stored in the table but produced by
 * extraCell() and extraHeader(). As views remember row counts, the table has to change inside
 * rebuild(), whose reset makes them ask again.
 */
#include "ui/model/resultstablemodel.h"

#include <QString>

#include "results/columns.h"
#include "results/extracolumns.h"

namespace orvalis {

// The table is held by reference, so it must outlive the model.
ResultsTableModel::ResultsTableModel(const TableModel& table, QObject* parent)
    : QAbstractTableModel(parent)
    , table_(table)
{
}

int ResultsTableModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // The test keeps an unsigned 0 - 1 from wrapping on an empty table: 31 table rows give 30,
    // while 1 and 0 both give 0.
    const size_t rows = table_.rowCount();
    return rows > 0 ? static_cast<int>(rows - 1) : 0;
}

int ResultsTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount + kExtraColumns;
}

QVariant ResultsTableModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // Numbers right-aligned, so that their digits line up.
    if (role == Qt::TextAlignmentRole && index.column() != TypeColumn)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    if (role != Qt::DisplayRole)
        return {};
    const auto row = static_cast<size_t>(index.row()) + 1;
    if (index.column() >= ColumnCount)
        return QString::fromStdU16String(extraCell(table_, row, index.column() - ColumnCount));
    return QString::fromStdU16String(table_.cell(row, index.column()));
}

QVariant ResultsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The tool tip gives the whole text where a narrow column cuts it.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    if (orientation == Qt::Horizontal) {
        // Extra headers do not come from the table, so they are answered even while it has no
        // rows.
        if (section >= ColumnCount && section < ColumnCount + kExtraColumns) {
            const std::u16string_view header = extraHeader(section - ColumnCount);
            return QString::fromUtf16(header.data(), static_cast<qsizetype>(header.size()));
        }
        if (section < 0 || section >= ColumnCount || table_.rowCount() == 0)
            return {};
        return QString::fromStdU16String(table_.cell(0, section));
    }
    if (section < 0 || section >= rowCount() || role != Qt::DisplayRole)
        return {};
    return section + 1;
}

Qt::ItemFlags ResultsTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

} // namespace orvalis
