// The Output window: the results table, its sorting, Save and Load.
#pragma once

#include <array>
#include <memory>
#include <optional>

#include <QMenu>
#include <QWidget>

#include "analysis/run/run.h"
#include "analysis/statistics/statistics.h"
#include "results/exportsettings.h"
#include "results/extracolumns.h"
#include "results/outputmodel.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class QToolButton;

namespace orvalis {

class FileDialogs;
class FilterBar;
class FindBox;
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
    FindBox* Find; // at the right of Panel1; Ctrl+F
    FilterBar* Filters; // under Panel1
    QTableView* Tabulka;
    QLabel* StatusLine; // under the table: rows shown of rows, where they come from, level, correction
    PlotWindow* Plot; // the one Plot window, hidden until "Plot" is pressed
    /// The header's context menu: its submenu "Columns" shows or hides each extra column.
    QMenu* HeaderMenu;
    QMenu* ColumnsMenu;

    /// The results list; null until first needed.
    std::unique_ptr<Results>& Data() { return model_.Data(); }
    const TableModel& table() const { return model_.table(); }
    /// The rows the table shows, with the totals (all of the results list, or those the filters keep).
    const Results* shown() const { return model_.shown(); }
    const RowFilters& rowFilters() const { return model_.filters(); }
    ResultsTableModel& tableModel() { return *tableModel_; }
    const ResultsColumns& columns() const { return *columns_; }

    /// Sorts the results list by `PodleCeho` in the direction `Sestupne` and rebuilds the table.
    void SeradData(int PodleCeho);

    /// Shows or hides extra column `extra` (extracolumns.h); a text column shown for results of a run
    /// that counted no texts has the run's files counted again by texts first.
    void showExtraColumn(int extra, bool shown);
    bool extraColumnShown(int extra) const { return extraShown_[static_cast<size_t>(extra)]; }
    /// A click on the header of a shown extra column: sorts by it, descending, then the other way at each
    /// further click.
    void extraHeaderClick(int extra);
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

    /// What the Settings sheet of an export says: the run that made the results now shown; its files are
    /// counted again by texts for the export's text columns (read in `ansiCodePage` as the run read them).
    void setRunSettings(const RunSettings& settings, const AnsiCodePage& ansiCodePage = {});
    /// The settings of the rows the table shows, as an export reports them.
    const ExportSettings& exportSettings() const { return exportSettings_; }
    void BtnPlotClick();
    /// "Stop list…": reads a stop list and hides its word types.
    void BtnStopListClick();
    /// A click on a column header: sorts by that column, or turns the direction round when it is the
    /// column sorted by.
    void headerClicked(int column);
    /// Enter in the find box: the next row whose word type matches.
    void findNext();

protected:
    void showEvent(QShowEvent* event) override;

private:
    template <typename Sender, typename Signal>
    void connectHandler(Sender* sender, Signal signal, void (TVysledek::*handler)());
    /// The filters of the strip and the find box to the table, which is rebuilt without a sort.
    void applyFilters();
    /// Jumps to the first row from `from` on whose word type matches the find box.
    void findFrom(size_t from);
    void updateStatus();
    /// Results of a run that counted no texts: the run's files counted again by texts, for the text
    /// columns and the range filter. Nothing after a Load, or when the files no longer give the rows.
    void countTextsIfNone();

    FileDialogs& dialogs_;
    Prompts& prompts_;
    OutputModel model_;
    /// After the model was reset: the extra columns hidden or shown as chosen.
    void applyExtraColumns();

    ExportSettings exportSettings_; // of the rows the table shows
    std::array<bool, kExtraColumns> extraShown_ {};
    int extraSorted_ = -1; // the extra column the rows were last sorted by, -1 for none
    bool extraDescending_ = true;
    std::optional<RunSettings> run_; // the run that made them; none after a Load
    AnsiCodePage ansiCodePage_;
    ResultsTableModel* tableModel_;
    ResultsColumns* columns_;
    bool placed_ = false; // placed beside the main window at its first showing
};

} // namespace orvalis
