// The Output window: the results table, its sorting, Save and Load.
#pragma once

#include <memory>

#include <QWidget>

#include "analysis/run/run.h"
#include "analysis/statistics/statistics.h"
#include "results/exportsettings.h"
#include "results/outputmodel.h"

class QComboBox;
class QPushButton;
class QTableView;
class QToolButton;

namespace orvalis {

class FileDialogs;
class PlotWindow;
class Prompts;
class ResultsColumns;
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
    QPushButton* BtnExport;
    QPushButton* BtnPlot;
    QComboBox* ComboSort;
    ArrowSpinButton* SpinButton;
    QTableView* Tabulka;
    PlotWindow* Plot; // the one Plot window, hidden until "Plot" is pressed

    /// The results list; null until first needed.
    std::unique_ptr<Results>& Data() { return model_.Data(); }
    const TableModel& table() const { return model_.table(); }
    ResultsTableModel& tableModel() { return *tableModel_; }
    const ResultsColumns& columns() const { return *columns_; }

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
    /// Writes the table as shown, in its order, with the measures, to a CSV file or an Excel workbook.
    void BtnExportClick();

    /// What the Settings sheet of an export says: the run that made the results now shown.
    void setRunSettings(const RunSettings& settings);
    void BtnPlotClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    template <typename Sender, typename Signal>
    void connectHandler(Sender* sender, Signal signal, void (TVysledek::*handler)());

    FileDialogs& dialogs_;
    Prompts& prompts_;
    OutputModel model_;
    ExportSettings exportSettings_; // of the rows the table shows
    ResultsTableModel* tableModel_;
    ResultsColumns* columns_;
    bool placed_ = false; // placed beside the main window at its first showing
};

} // namespace orvalis
