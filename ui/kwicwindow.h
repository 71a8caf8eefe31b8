// The Keyword in context window: the lines of one word type of the Output window in the explored texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QAbstractTableModel>
#include <QWidget>

#include "analysis/kwic/kwic.h"
#include "analysis/kwic/kwicdispersion.h"
#include "analysis/text/utf.h"
#include "results/collation.h"
#include "results/kwicsort.h"
#include "ui/regional.h"

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QTableView;

namespace orvalis {

class DispersionView;
class FileDialogs;
class Prompts;
class TOrvalis;
class TVysledek;
struct ExploredTexts;

/// The hits as a table of File, Line, Left, Keyword and Right, in the order chosen.
class KwicTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { FileColumn, LineColumn, LeftColumn, KeywordColumn, RightColumn, ColumnCount };
    /// Of the Left and Right columns: where in the text the word sorted by lies, as a QPoint (start,
    /// length in UTF-16 units); none in the other columns, in text order and where the word is missing.
    static constexpr int SortWordRole = Qt::UserRole + 1;

    explicit KwicTableModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    /// New hits, in text order.
    void setHits(NameList names, KwicHits hits, int format);
    /// Puts the rows in the order of `key`.
    void sortBy(KwicSort key, const TextCollator& collator);
    /// Shows the hits of the file `file` of the names alone; -1 shows those of every file.
    void showFile(int file);

    /// The hit of a row as shown.
    const KwicHit& hitAt(size_t row) const { return hits_[order_[row]]; }
    size_t hitCount() const { return hits_.size(); }
    /// The rows shown: every hit, or those of the file shown.
    size_t shownCount() const { return order_.size(); }
    const NameList& names() const { return names_; }

private:
    void arrange();

    NameList names_;
    KwicHits hits_;
    std::vector<uint32_t> sorted_; // every hit, in the order chosen
    std::vector<uint32_t> order_; // the rows shown
    int format_ = 0;
    int file_ = -1;
    KwicSort key_ = KwicSort::TextOrder;
};

class KwicWindow : public QWidget
{
    Q_OBJECT

public:
    /// The window of the Output window `output`, opened from its table by a double-click, Enter or
    /// "Show in context"; it searches the texts that `main` gives.
    KwicWindow(TVysledek& output, FileDialogs& dialogs, Prompts& prompts, const Regional& regional,
        const TOrvalis& main);

    QLabel* Note;
    QComboBox* ComboSort;
    QComboBox* ComboFile; // "All files", then each file searched
    QSpinBox* SpinWidth;
    QPushButton* BtnSave;
    QTabWidget* Tabs; // "Lines", "Dispersion"
    QTableView* Table;
    QScrollArea* DispersionArea;
    DispersionView* Dispersion; // a strip per file searched, a tick per hit

    KwicTableModel& model() { return *model_; }

    /// The most hits kept, and the most memory they take (lower in tests).
    size_t hitLimit = kMaxWindowHits;
    size_t memoryLimit = kWindowHitsMemory;

    /// Searches the word type of the Output window's row `row` and shows the window.
    void showRow(int row);
    /// Searches `wordType` in `texts` and shows the hits; `loaded` says the results came from a file.
    void search(const std::u16string& wordType, const ExploredTexts& texts, bool loaded);

    void ComboSortSelect();
    void ComboFileSelect();
    void SpinWidthChange();
    /// "Save…": the lines shown, or on the Dispersion tab its plot as PNG or SVG (at most the first
    /// `plot::kMaxDispersionFileStrips` files, as orvalis-cli kwic --plot draws it).
    void BtnSaveClick();
    void copySelection();

private:
    void showTitle();

    TVysledek& output_;
    FileDialogs& dialogs_;
    Prompts& prompts_;
    const Regional regional_;
    const TOrvalis& main_;
    TextCollator collator_;
    KwicTableModel* model_;
    std::u16string wordType_;
    NameList names_; // as given, before the cleaning: a new width searches them again
    KwicDispersion dispersion_; // the places of the hits shown
    int format_ = 0;
    bool caseSensitive_ = true;
    TokenAttribute attribute_ = TokenAttribute::Word;
    bool loaded_ = false;
    bool searched_ = false;
    uint64_t runsAtLoad_ = UINT64_MAX; // the runs shown when the Output window last loaded a file
};

} // namespace orvalis
