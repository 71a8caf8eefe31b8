// The results table as an item model for a view: table row 0 is the horizontal header, the rows
// below it are the model's rows.
#pragma once

#include <QAbstractTableModel>

#include "results/tablemodel.h"

namespace orvalis {

class ResultsTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit ResultsTableModel(const TableModel& table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    /// Runs `rebuild`, which may change the table underneath, inside a model reset; the reset ends
    /// also when `rebuild` throws.
    template <typename F> void rebuild(F&& rebuild)
    {
        beginResetModel();
        struct End
        {
            ResultsTableModel* model;
            ~End() { model->endResetModel(); }
        } end { this };
        rebuild();
    }

private:
    const TableModel& table_;
};

} // namespace orvalis
