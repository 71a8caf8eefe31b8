/*
 * Shows the results of a run or of a loaded file in a table that can be sorted, filtered,
 * searched, saved, exported and plotted. Sorting, filtering and loading change the rows inside
 * tableModel_->rebuild, and the status line follows the reset signal of that model. Sestupne and
 * the sort box give the order by the six main columns, while extraSorted_ and extraDescending_ do
 * so for the extra ones. exportSettings_ describes the rows shown, and run_ is kept just for
 * results of a run, because their files can be counted again for the text columns.
 */
#include "ui/Vysledkova.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis/base/error.h"
#include "analysis/files/fileaccess.h"
#include "analysis/files/filenames.h"
#include "analysis/run/textcolumns.h"
#include "analysis/statistics/correction.h"
#include "results/export.h"
#include "results/sortkeys.h"
#include "ui/busycursor.h"
#include "ui/columnsizing.h"
#include "ui/filedialogs.h"
#include "ui/filterbar.h"
#include "ui/model/resultstablemodel.h"
#include "ui/placement.h"
#include "ui/plotwindow.h"
#include "ui/prompts.h"
#include "ui/regional.h"
#include "ui/sizing.h"
#include "ui/sortbox.h"
#include "ui/tablecells.h"
#include "ui/tablecopy.h"

namespace orvalis {

// The direction for the six main columns, true for descending; the extra columns have their own in
// extraDescending_. SeradData reads it, so callers set it first.
bool Sestupne = false;

namespace {

// As drawn for the small font; widened where the texts need more (ResultsColumns).
constexpr std::array<int, ColumnCount> kColumnWidths = { 64, 126, 263, 259, 129, 119 };

std::filesystem::path toPath(const QString& name)
{
    return nameToPath(name.toStdU16String());
}

} // namespace

// Sends the handler through runHandler, so that exceptions such as the one BtnNactiClick passes on
// are reported instead of reaching Qt's event loop.
template <typename Sender, typename Signal>
void TVysledek::connectHandler(Sender* sender, Signal signal, void (TVysledek::*handler)())
{
    connect(sender, signal, this,
        [this, handler] { runHandler(this, prompts_, [this, handler] { (this->*handler)(); }); });
}

// Two buttons of 20 by 12 stacked without spacing fill the fixed 20 by 24 exactly, so a change to
// one size needs a change to the other. The owner connects the buttons; this widget does not sort
// by itself.
ArrowSpinButton::ArrowSpinButton(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Up = new QToolButton(this);
    Up->setObjectName(QStringLiteral("SpinButtonUp"));
    Up->setArrowType(Qt::UpArrow);
    Down = new QToolButton(this);
    Down->setObjectName(QStringLiteral("SpinButtonDown"));
    Down->setArrowType(Qt::DownArrow);
    Up->setToolTip(QStringLiteral("Ascending (Alt+Up)"));
    Down->setToolTip(QStringLiteral("Descending (Alt+Down)"));
    Up->setAccessibleName(QStringLiteral("Sort ascending"));
    Down->setAccessibleName(QStringLiteral("Sort descending"));
    for (QToolButton* button : { Up, Down }) {
        button->setFixedSize(20, 12);
        button->setIconSize(QSize(8, 6));
        // Leaving out click focus also means that a mouse press on an arrow does not take the
        // focus from the table.
        button->setFocusPolicy(Qt::TabFocus); // reached by Tab, pressed by Space
        layout->addWidget(button);
    }
    setFixedSize(20, 24);
}

// Qt::Window makes this a window of its own although it has a parent, which showEvent uses to
// place it. The table model is built on model_.table(), and the column helper on the table, so the
// parts must be created in this order.
TVysledek::TVysledek(FileDialogs& dialogs, Prompts& prompts, const Regional& regional, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , dialogs_(dialogs)
    , prompts_(prompts)
    , model_(TextCollator(regional.collationLocale), regional.decimalSeparator)
{
    setObjectName(QStringLiteral("Vysledek"));
    setWindowTitle(QStringLiteral("Output"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(0, 1, 0, 1);
    bar->setSpacing(0);

    BtnUloz = new QPushButton(QStringLiteral("Save"), Panel1);
    BtnUloz->setObjectName(QStringLiteral("BtnUloz"));
    BtnNacti = new QPushButton(QStringLiteral("Load"), Panel1);
    BtnNacti->setObjectName(QStringLiteral("BtnNacti"));
    BtnExport = new QPushButton(QStringLiteral("Export…"), Panel1);
    BtnExport->setObjectName(QStringLiteral("BtnExport"));
    BtnPlot = new QPushButton(QStringLiteral("Plot"), Panel1);
    BtnPlot->setObjectName(QStringLiteral("BtnPlot"));
    for (QPushButton* button : { BtnUloz, BtnNacti, BtnExport, BtnPlot }) {
        fitWidth(button, 48);
        button->setFixedHeight(24);
        bar->addWidget(button);
    }

    ComboSort = new QComboBox(Panel1);
    ComboSort->setObjectName(QStringLiteral("ComboSort"));
    ComboSort->setEditable(true);
    ComboSort->setInsertPolicy(QComboBox::NoInsert);
    // An item's index is the sort key and is also compared with the clicked column in
    // headerClicked, so the keys must be in the order of the table's columns.
    for (const SortKeyName& key : kSortKeys)
        ComboSort->addItem(QString::fromStdU16String(std::u16string(key.displayText)));
    const QString noKey = QString::fromStdU16String(std::u16string(kNoSortKeyText));
    // Index -1 stands for no key chosen, and the text is set apart from the items. SeradData takes
    // -1 as it is and marks column 1 in the header.
    ComboSort->setCurrentIndex(-1);
    ComboSort->setEditText(noKey);
    keepToItems(ComboSort, noKey);
    ComboSort->setMinimumWidth(176);
    ComboSort->setMinimumContentsLength(20);
    bar->addWidget(ComboSort);

    SpinButton = new ArrowSpinButton(Panel1);
    SpinButton->setObjectName(QStringLiteral("SpinButton"));
    bar->addWidget(SpinButton);
    bar->addStretch(1);
    Find = new FindBox(Panel1);
    bar->addWidget(Find, 1);
    // The height is fixed after the last control is in the bar, since the size hint depends on all
    // of them.
    Panel1->setFixedHeight(Panel1->sizeHint().height());
    layout->addWidget(Panel1);

    Filters = new FilterBar(this);
    Filters->setFixedHeight(Filters->sizeHint().height());
    layout->addWidget(Filters);

    tableModel_ = new ResultsTableModel(model_.table(), this);
    Tabulka = new QTableView(this);
    Tabulka->setObjectName(QStringLiteral("Tabulka"));
    Tabulka->setModel(tableModel_);
    Tabulka->setFrameShape(QFrame::NoFrame);
    Tabulka->setSelectionBehavior(QAbstractItemView::SelectRows);
    Tabulka->setSelectionMode(QAbstractItemView::ContiguousSelection);
    Tabulka->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Tabulka->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Tabulka->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Tabulka->setShowGrid(true);
    Tabulka->setWordWrap(false);
    Tabulka->setCornerButtonEnabled(false);
    Tabulka->setItemDelegate(new ResultsCellDelegate(false, Tabulka));
    Tabulka->setItemDelegateForColumn(TypeColumn, new ResultsCellDelegate(true, Tabulka));
    // One row height for all rows: a million rows must scroll and re-sort without measuring them.
    QHeaderView* rows = Tabulka->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(fontMetrics().height() + 6);
    QHeaderView* columns = Tabulka->horizontalHeader();
    // The user cannot drag the widths; they are set from the code, by the column helper and by
    // applyExtraColumns.
    columns->setSectionResizeMode(QHeaderView::Fixed);
    columns->setSectionsMovable(false);
    columns->setSectionsClickable(true);
    columns->setSortIndicatorShown(true);
    // Section -1 shows no arrow until the first sort sets one.
    columns->setSortIndicator(-1, Qt::DescendingOrder);
    columns->setHighlightSections(false);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    columns->setMinimumHeight(rows->defaultSectionSize());
    columns_ = new ResultsColumns(Tabulka, kColumnWidths);
    // The callback is asked for the extra columns when they are needed, so a copy follows what the
    // header menu has switched on by then.
    new TableCopy(Tabulka, model_.table(), [this] {
        std::vector<int> shown;
        for (int extra = 0; extra < kExtraColumns; ++extra)
            if (extraShown_[static_cast<size_t>(extra)])
                shown.push_back(extra);
        return shown;
    });
    // The extra columns: hidden at start, shown from the header's context menu, sorted by a click.
    HeaderMenu = new QMenu(this);
    ColumnsMenu = HeaderMenu->addMenu(QStringLiteral("Columns"));
    for (int extra = 0; extra < kExtraColumns; ++extra) {
        const std::u16string_view header = extraHeader(extra);
        QAction* action = ColumnsMenu->addAction(
            QString::fromUtf16(header.data(), static_cast<qsizetype>(header.size())));
        action->setCheckable(true);
        // toggled also fires when code sets the check mark, which is why showExtraColumn blocks
        // the signals of the action before it does so.
        connect(action, &QAction::toggled, this, [this, extra](bool on) { showExtraColumn(extra, on); });
    }
    columns->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(columns, &QHeaderView::customContextMenuRequested, this,
        [this, columns](const QPoint& at) { HeaderMenu->popup(columns->mapToGlobal(at)); });
    // Has to follow the creation of the column helper, as it ends with a call to it.
    applyExtraColumns();
    layout->addWidget(Tabulka, 1);

    StatusLine = new QLabel(this);
    StatusLine->setObjectName(QStringLiteral("StatusLine"));
    StatusLine->setContentsMargins(4, 2, 4, 2);
    StatusLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed); // cut, never widening the window
    StatusLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(StatusLine);

    // The two arrows from the keyboard, wherever the focus is in the window.
    auto* ascending = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Up), this);
    connect(ascending, &QShortcut::activated, SpinButton->Up, &QToolButton::click);
    auto* descending = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Down), this);
    connect(descending, &QShortcut::activated, SpinButton->Down, &QToolButton::click);

    // activated fires for a choice of the user and not for setCurrentIndex, so headerClicked calls
    // ComboSortSelect itself after it changes the box.
    connectHandler(ComboSort, &QComboBox::activated, &TVysledek::ComboSortSelect);
    connectHandler(SpinButton->Up, &QToolButton::clicked, &TVysledek::SpinButtonUpClick);
    connectHandler(SpinButton->Down, &QToolButton::clicked, &TVysledek::SpinButtonDownClick);
    connectHandler(BtnUloz, &QPushButton::clicked, &TVysledek::BtnUlozClick);
    connectHandler(BtnNacti, &QPushButton::clicked, &TVysledek::BtnNactiClick);
    connectHandler(BtnExport, &QPushButton::clicked, &TVysledek::BtnExportClick);
    connectHandler(BtnPlot, &QPushButton::clicked, &TVysledek::BtnPlotClick);
    connectHandler(Filters->BtnStopList, &QPushButton::clicked, &TVysledek::BtnStopListClick);
    connectHandler(Filters, &FilterBar::changed, &TVysledek::applyFilters);
    connectHandler(Find, &FindBox::changed, &TVysledek::applyFilters);
    connectHandler(Find, &FindBox::next, &TVysledek::findNext);
    connect(columns, &QHeaderView::sectionClicked, this,
        [this](int column) { runHandler(this, prompts_, [this, column] { headerClicked(column); }); });
    // Selecting the old pattern lets the next typed character replace it.
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        Find->EdFind->setFocus(Qt::ShortcutFocusReason);
        Find->EdFind->selectAll();
    });
    connect(tableModel_, &QAbstractItemModel::modelReset, this, &TVysledek::updateStatus);
    Plot = new PlotWindow(*this, dialogs, prompts, regional.decimalSeparator, this);

    // As designed, or wider where the columns need it for the user's font (up to the screen's width).
    int tableWidth = columns_->expectedWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2;
    if (const QScreen* screen = this->screen())
        tableWidth = qMin(tableWidth, screen->availableGeometry().width());
    // The designed width is the lower limit: columns of 1000 with a scroll bar of 16 need 1018 and
    // win over 992, while narrower ones leave 992.
    resize(qMax(992, tableWidth), 520);
}

TVysledek::~TVysledek() = default;

// PodleCeho is the index of the sort box, or -1 when no key is chosen. The rows are sorted first,
// then the columns are fitted to them, and last the header arrow is set to match.
void TVysledek::SeradData(int PodleCeho)
{
    // The wait cursor is kept for large tables, and the data may still be null here.
    const BusyCursor busy(model_.Data() && model_.Data()->Data.count() >= kBusySortRows);
    tableModel_->rebuild([&] { model_.SeradData(PodleCeho, Sestupne); });
    // The rows no longer follow an extra column, so the next click on any extra header starts with
    // descending order again.
    extraSorted_ = -1;
    applyExtraColumns();
    columns_->fit(model_.table());
    // The arrow in the header follows the sort box and the direction (the type is always ascending),
    // drawn as the spin button's half that gives that direction: up for ascending. The toolkit draws
    // its descending order with the up arrow.
    const int column = PodleCeho == -1 ? 1 : PodleCeho;
    // With key 2 and Sestupne true, ascending is false and the header gets AscendingOrder, which
    // is drawn as the down arrow. The type column gets the up arrow whatever Sestupne says.
    const bool ascending = column == TypeColumn || !Sestupne;
    Tabulka->horizontalHeader()->setSortIndicator(
        column, ascending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// A click on the column already chosen reverses the order, and a click on another one selects it
// and keeps the direction. The type column has one direction, so a click on it just sorts again.
// Sections from ColumnCount on are extra columns, numbered from zero: section 6 is extra column 0.
void TVysledek::headerClicked(int column)
{
    if (column >= ColumnCount) {
        extraHeaderClick(column - ColumnCount);
        return;
    }
    // No choice counts as column 1, as in SeradData, so a click on that header reverses the order
    // it already has.
    const int key = ComboSort->currentIndex() == -1 ? 1 : ComboSort->currentIndex();
    if (column == key && column != TypeColumn) {
        if (Sestupne)
            SpinButtonUpClick();
        else
            SpinButtonDownClick();
        return;
    }
    ComboSort->setCurrentIndex(column);
    ComboSortSelect();
}

// Runs at each change of the filter bar or the find box. It reads the filters, tests the pattern,
// rebuilds the table if the filters differ, and then either reports the state of the filter or
// jumps to a match.
void TVysledek::applyFilters()
{
    bool valid = true;
    // The case setting is the one of the results shown, not the one now ticked in the main window.
    RowFilters filters = Filters->filters(exportSettings_.caseSensitive, &valid);
    Filters->EdMaxP->setStyleSheet(valid ? QString() : QStringLiteral("QLineEdit { background: #fdd; }"));
    const std::u16string pattern = Find->pattern();
    QString problem;
    if (!pattern.empty()) {
        try {
            // Built just to see whether the pattern is accepted. The error text goes to the find
            // box, and a refused pattern is not used as a filter, so a half-typed one does not
            // change the rows.
            WordMatcher check(pattern, filters.caseSensitive);
        } catch (const Error& e) {
            problem = QString::fromUtf8(e.what());
        }
    }
    if (Find->ChFilter->isChecked() && problem.isEmpty())
        filters.pattern = pattern;
    // Both values are taken before the filters are moved into the model, after which the local
    // object must not be read.
    const bool same = filters == model_.filters();
    const bool byTexts = filters.minRange.has_value();
    model_.setFilters(std::move(filters));
    if (byTexts)
        countTextsIfNone();
    // The design state stays until the first rebuild of a sort.
    if (!same && !model_.table().isDesignState()) {
        // Typing in the find box without "Filter" leaves the filters equal, so the table is not
        // rebuilt and the selection stays for the search below.
        tableModel_->rebuild([&] { model_.rebuildTable(); });
        columns_->fit(model_.table());
    }
    if (!problem.isEmpty() || pattern.empty() || Find->ChFilter->isChecked()) {
        // With "Filter" on, the pattern counts as found when at least one row is left; without a
        // pattern there is nothing to miss.
        Find->showState(problem.isEmpty() && (pattern.empty() || Tabulka->model()->rowCount() > 0), problem);
        return;
    }
    // Without "Filter" the typing jumps: to the first match from the row selected on.
    const QModelIndexList selected = Tabulka->selectionModel()->selectedRows();
    // The search starts at the selected row itself, so a match stays put while the user types on,
    // as long as the longer pattern still fits it.
    findFrom(selected.isEmpty() ? 0 : static_cast<size_t>(selected.first().row()));
}

void TVysledek::findNext()
{
    if (Find->ChFilter->isChecked())
        return;
    const QModelIndexList selected = Tabulka->selectionModel()->selectedRows();
    // Starts one below the selection: with row 4 selected the search begins at row 5, without a
    // selection at row 0. With "Filter" on there is no jump, since the rows shown are the matches.
    findFrom(selected.isEmpty() ? 0 : static_cast<size_t>(selected.first().row()) + 1);
}

// Searches the filtered rows in their present order, so the row number found is also the row
// number in the table view.
void TVysledek::findFrom(size_t from)
{
    const std::u16string pattern = Find->pattern();
    const Results* rows = model_.shown();
    if (pattern.empty() || !rows || model_.table().isDesignState())
        return;
    try {
        WordMatcher matcher(pattern, exportSettings_.caseSensitive);
        const std::optional<size_t> row = findRow(*rows, matcher, from);
        Find->showState(row.has_value(), QString());
        if (!row)
            return;
        const QModelIndex index = Tabulka->model()->index(static_cast<int>(*row), 0);
        // Moving the selection to the match is what lets the next findNext go on from there.
        Tabulka->setCurrentIndex(index);
        Tabulka->selectRow(index.row());
        Tabulka->scrollTo(index, QAbstractItemView::PositionAtCenter);
    } catch (const Error& e) {
        // A pattern that is refused is shown at the find box instead of in a message, as this runs
        // while the user types.
        Find->showState(false, QString::fromUtf8(e.what()));
    }
}

void TVysledek::BtnStopListClick()
{
    const QString file = dialogs_.stopListFile(this);
    if (file.isEmpty())
        return;
    const std::filesystem::path path = toPath(file);
    // The file is read before the filter bar is changed, so a failed read leaves the old stop list
    // in use.
    const Bytes bytes = readBytes(path);
    Filters->setStopList(pathToName(path), std::string(bytes.view()));
    applyFilters();
}

// Runs at each reset of the model, and is called by hand where the settings change without one.
// Before the first sort the line stays empty.
void TVysledek::updateStatus()
{
    // Marks the range filter when it is set but the results have no text measures to apply it to.
    Filters->showRangeState(model_.filters().minRange && model_.Data() && !model_.Data()->texts
        && !model_.table().isDesignState());
    const Results* rows = model_.shown();
    if (!rows || model_.table().isDesignState()) {
        StatusLine->clear();
        return;
    }
    const Results& all = *model_.Data();
    QStringList parts;
    parts << QString::fromStdU16String(showingText(rows->Data.count(), all.Data.count()));
    const auto names = [](const std::vector<std::u16string>& list, const QString& several) {
        // One file is shown by its name, any other number as a count: one explored text and 12
        // reference files give "novel.txt against 12 reference files".
        if (list.size() == 1)
            return QFileInfo(QString::fromStdU16String(list.front())).fileName();
        return several.arg(list.size());
    };
    if (exportSettings_.loaded)
        parts << QStringLiteral("loaded from %1")
                     .arg(QFileInfo(QString::fromStdU16String(exportSettings_.loadedFile)).fileName());
    else if (!exportSettings_.exploreNames.empty())
        parts << QStringLiteral("%1 against %2")
                     .arg(names(exportSettings_.exploreNames, QStringLiteral("%1 texts")),
                         names(exportSettings_.referenceNames, QStringLiteral("%1 reference files")));
    // Results without a level above zero get neither the level nor the correction in the line.
    if (all.significance.level > 0) {
        parts << QStringLiteral("level %1 %").arg(all.significance.level);
        parts << (all.significance.correction == Correction::None
                ? QStringLiteral("no correction")
                : QStringLiteral("%1 correction")
                      .arg(QString::fromStdU16String(
                          std::u16string(correctionName(all.significance.correction)))));
    }
    const QString text = parts.join(QStringLiteral(" · "));
    StatusLine->setText(text);
    // The label may be cut at the window's edge, so the tooltip carries the full text, or the full
    // path of a loaded file.
    StatusLine->setToolTip(
        exportSettings_.loaded ? QString::fromStdU16String(exportSettings_.loadedFile) : text);
}

void TVysledek::releaseData()
{
    model_.release();
}

// Showing a hidden window leads through showEvent to FormShow, which sorts, so sorting here as
// well would do the work twice. A window already visible gets no such event and is sorted here,
// starting with descending order.
void TVysledek::showNewResults()
{
    if (!isVisible()) {
        show();
        return;
    }
    Sestupne = true;
    SeradData(ComboSort->currentIndex());
    bringUp(this);
}

void TVysledek::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Restoring from the task bar is no new showing of the window.
    if (event->spontaneous())
        return;
    // Must come before the widths are measured below, so that they are those of the rows shown.
    runHandler(this, prompts_, [this] { FormShow(); });
    // The first time: as wide as the columns of what it shows (within the screen), and beside the main
    // window rather than over it, where the screen has room.
    if (!placed_) {
        placed_ = true;
        int needed = style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2;
        for (int column = 0; column < ColumnCount; ++column)
            needed += columns_->naturalWidth(column);
        // At most nine tenths of the screen: on a width of 1920 that is 1728. The window is
        // widened when needed but not narrowed.
        if (const QScreen* screen = this->screen())
            needed = qMin(needed, screen->availableGeometry().width() * 9 / 10);
        if (needed > width())
            resize(needed, height());
        // Placed after the resize, because the room beside the main window depends on the final
        // width.
        placeBeside(this, parentWidget());
    }
    fitToScreen(this);
}

void TVysledek::FormShow()
{
    Sestupne = true;
    // When ensureData returns true the table stays as it is and no sort is made.
    if (model_.ensureData())
        return;
    SeradData(ComboSort->currentIndex());
}

void TVysledek::ComboSortSelect()
{
    SeradData(ComboSort->currentIndex());
}

// The direction is set first, since SeradData reads it. After a sort by an extra column this goes
// back to the key of the sort box.
void TVysledek::SpinButtonUpClick()
{
    Sestupne = false;
    SeradData(ComboSort->currentIndex());
}

void TVysledek::SpinButtonDownClick()
{
    Sestupne = true;
    SeradData(ComboSort->currentIndex());
}

void TVysledek::BtnUlozClick()
{
    const QString file = dialogs_.saveFile(this);
    if (file.isEmpty())
        return;
    model_.save(toPath(file));
}

void TVysledek::BtnNactiClick()
{
    // A cancelled Load changes nothing; a file that fails to load leaves the results as they were, so
    // that the table, the Plot and Export go on showing the same rows.
    const QString file = dialogs_.openFile(this);
    if (file.isEmpty())
        return;
    const BusyCursor busy(QFileInfo(file).size() >= kBusyLoadBytes);
    // The old results are set aside for the time of the load. If it throws, they are back in place
    // before the exception leaves the lambda, and the lines after the rebuild, which renew the
    // settings, are skipped.
    std::unique_ptr<Results> previous = std::move(model_.Data());
    tableModel_->rebuild([&] {
        try {
            model_.load(toPath(file), ComboSort->currentIndex(), Sestupne);
        } catch (...) {
            model_.Data() = std::move(previous);
            throw;
        }
    });
    extraSorted_ = -1;
    applyExtraColumns();
    columns_->fit(model_.table());
    // Must precede applyFilters, which takes the case setting from here.
    exportSettings_ = exportSettingsOfLoad(toPath(file));
    run_.reset(); // before the filters, which must not count the texts of the run for a loaded file
    applyFilters(); // with the case of a loaded file
    // Needed even after applyFilters: that resets the model just when the filters differ, and the
    // reset of the load itself came before the new settings were stored.
    updateStatus();
}

// Called after the rows of the run are on show, so the status line drawn at that time still had
// the older settings and has to be redone here. run_ and the code page must be stored before the
// texts are counted, which uses both.
void TVysledek::setRunSettings(const RunSettings& settings, const AnsiCodePage& ansiCodePage)
{
    // Compared before the settings are overwritten.
    const bool caseChanged = settings.caseSensitive != exportSettings_.caseSensitive;
    exportSettings_ = exportSettingsOfRun(settings);
    run_ = settings;
    ansiCodePage_ = ansiCodePage;
    if (model_.filters().minRange)
        countTextsIfNone();
    // The stop list and the find box follow the case of the run shown.
    if (caseChanged)
        applyFilters();
    else
        updateStatus();
}

void TVysledek::applyExtraColumns()
{
    QHeaderView* header = Tabulka->horizontalHeader();
    for (int extra = 0; extra < kExtraColumns; ++extra) {
        const int section = ColumnCount + extra;
        const bool shown = extraShown_[static_cast<size_t>(extra)];
        header->setSectionHidden(section, !shown);
        if (shown) {
            const std::u16string_view text = extraHeader(extra);
            const int width = header->fontMetrics().horizontalAdvance(
                QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
            // The header text plus 16, but at least 90: a text of 60 pixels gives 90, one of 80
            // gives 96.
            header->resizeSection(section, qMax(width + 16, 90));
        }
    }
    // The last of the six fills only what the extra columns leave.
    columns_->apply();
}

// Called by the menu and usable from other code as well; a number outside the extra columns is
// ignored. The text columns need measures that a plain run may not have, so they are counted
// before such a column appears.
void TVysledek::showExtraColumn(int extra, bool shown)
{
    if (extra < 0 || extra >= kExtraColumns)
        return;
    if (shown && extra >= kFirstTextColumn)
        countTextsIfNone();
    extraShown_[static_cast<size_t>(extra)] = shown;
    if (QAction* action = ColumnsMenu->actions().value(extra); action && action->isChecked() != shown) {
        // Without the blocker the new check mark would emit toggled and call this method a second
        // time.
        const QSignalBlocker quiet(action);
        action->setChecked(shown);
    }
    applyExtraColumns();
}

// Does nothing for a loaded file, which has no run_, without results, or when the texts are
// already counted. It reads the files of the run again, so it may take a while.
void TVysledek::countTextsIfNone()
{
    if (!run_ || !model_.Data() || model_.Data()->texts)
        return;
    const BusyCursor busy(true);
    std::shared_ptr<const TextColumns> texts = countTextColumns(*run_, *model_.Data(), ansiCodePage_);
    // A null result leaves the table without text measures.
    if (texts)
        tableModel_->rebuild([&] { model_.setTexts(std::move(texts)); });
}

void TVysledek::extraHeaderClick(int extra)
{
    if (extra < 0 || extra >= kExtraColumns || !extraShown_[static_cast<size_t>(extra)])
        return;
    // The first click on a column sorts it descending, a second one on the same column ascending,
    // and a click on another starts with descending again. Sestupne is not touched, so the main
    // columns keep their direction.
    extraDescending_ = extraSorted_ == extra ? !extraDescending_ : true;
    const BusyCursor busy(model_.Data() && model_.Data()->Data.count() >= kBusySortRows);
    tableModel_->rebuild([&] { model_.sortByExtra(extra, extraDescending_); });
    extraSorted_ = extra;
    applyExtraColumns();
    // The header's arrow on the column sorted by, drawn as for the six (up: ascending).
    Tabulka->horizontalHeader()->setSortIndicator(
        ColumnCount + extra, extraDescending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TVysledek::BtnExportClick()
{
    const QString file = dialogs_.exportFile(this);
    if (file.isEmpty())
        return;
    ExportTable table;
    table.settings = exportSettings_;
    // The time and the filters are those of the moment of export, filled into a copy, so that
    // exportSettings_ goes on describing just the run or the loaded file.
    table.settings.dateTime = localDateTimeNow();
    table.settings.filters = filterSettings(model_.filters());
    // The run counted no texts: its files are counted again by texts for the text columns, which stay
    // empty when the files no longer give the rows shown.
    std::shared_ptr<const TextColumns> texts = model_.table().shownTexts();
    if (!texts && run_ && model_.Data()) {
        const BusyCursor busy(true);
        // These measures serve this one export and are not put into the model, so the table on the
        // screen stays as it is.
        texts = countTextColumns(*run_, *model_.Data(), ansiCodePage_);
    }
    table.blocks.push_back(exportBlock(model_.table(), texts));
    exportTable(toPath(file), table);
}

void TVysledek::BtnPlotClick()
{
    bringUp(Plot);
}

} // namespace orvalis
