// The Output window: the results table, its sorting, Save and Load.
#pragma once

#include <memory>

#include <QWidget>

#include "analysis/statistics.h"
#include "results/outputmodel.h"

class QComboBox;
class QPushButton;
class QTableView;
class QToolButton;

namespace orvalis {

class FileDialogs;
class PlotWindow;
class Prompts;
class ResultsTableModel;
struct Regional;

/// The direction of every sort of the results list; true is descending.
extern bool Sestupne;

/// Two small arrow buttons, one above the other.
class ArrowSpinButton : public QWidget
{
    Q_OBJECT

public:
    explicit ArrowSpinButton(QWidget* parent = nullptr);
    QToolButton* Up;
    QToolButton* Down;
};

class TVysledek : public QWidget, public ResultsPresenter
{
    Q_OBJECT

public:
    TVysledek(FileDialogs& dialogs, Prompts& prompts, const Regional& regional, QWidget* parent = nullptr);
    ~TVysledek() override;

    QWidget* Panel1;
    QPushButton* BtnUloz;
    QPushButton* BtnNacti;
    QPushButton* BtnPlot;
    QComboBox* ComboSort;
    ArrowSpinButton* SpinButton;
    QTableView* Tabulka;
    PlotWindow* Plot; // the one Plot window, hidden until "Plot" is pressed

    /// The results list; null until first needed.
    std::unique_ptr<Results>& Data() { return model_.Data(); }
    const TableModel& table() const { return model_.table(); }
    ResultsTableModel& tableModel() { return *tableModel_; }

    /// Sorts the results list by `PodleCeho` in the direction `Sestupne` and rebuilds the table.
    void SeradData(int PodleCeho);
    /// Releases the results list (the main window closing).
    void releaseData();

    /// New results of a run: shows the window, or re-sorts and raises it when it is already shown.
    void showNewResults() override;

    void FormShow();
    void ComboSortSelect();
    void SpinButtonUpClick();
    void SpinButtonDownClick();
    void BtnUlozClick();
    void BtnNactiClick();
    void BtnPlotClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    template <typename Sender, typename Signal>
    void connectHandler(Sender* sender, Signal signal, void (TVysledek::*handler)());

    FileDialogs& dialogs_;
    Prompts& prompts_;
    OutputModel model_;
    ResultsTableModel* tableModel_;
};

} // namespace orvalis
