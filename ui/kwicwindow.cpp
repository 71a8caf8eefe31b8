/*
 * Shows the places where a word type occurs in the explored texts, as a sortable table of lines
 * and as a dispersion plot. A row opened in the Output window leads through showRow to search,
 * which reads the texts in a background run, then fills the plot, the model and the file list
 * together. The model keeps the hits unmoved and rearranges only indices to them, so sorting and
 * choosing a file need no new search, while a new context width does. The inputs of the last
 * search are kept for that repeat and for saving.
 */
#include "ui/kwicwindow.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <functional>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTextLayout>
#include <QVBoxLayout>

#include "analysis/counting/counting.h"
#include "analysis/kwic/kwicdispersion.h"
#include "analysis/kwic/kwicwriter.h"
#include "plot/plotfile.h"
#include "results/columns.h"
#include "ui/OVL.h"
#include "ui/Vysledkova.h"
#include "ui/dispersionview.h"
#include "ui/filedialogs.h"
#include "ui/placement.h"
#include "ui/prompts.h"
#include "ui/runner.h"

namespace orvalis {

namespace {

QString qt(std::u16string_view text)
{
    // The length is passed along because a view need not end in a null character.
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

/// File and Left elided at their left end (the file's name and the text next to the keyword stay in
/// sight), Right at its right end. The word the lines are sorted by is drawn in the link colour.
class ContextDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Only the cell that holds the sort word gives a span. Other cells, and right-to-left
        // layouts, take the standard painting, which gets its eliding from initStyleOption below.
        const QVariant span = index.data(KwicTableModel::SortWordRole);
        if (!span.isValid() || option.direction == Qt::RightToLeft) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const QString text = cell.text;
        // With the text taken out, the style draws just the background, selection and focus; the
        // text follows by hand, since the style cannot colour one word of it.
        cell.text.clear();
        const QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);

        // The same margin that Qt's common style leaves beside item text, so that these cells line
        // up with those painted the standard way.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, cell.widget) + 1;
        const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, cell.widget)
                               .adjusted(margin, 0, -margin, 0);
        const bool left = index.column() == KwicTableModel::LeftColumn;
        const QString shown = cell.fontMetrics.elidedText(text, cell.textElideMode, area.width());
        // The word's place in the text as shown: eliding at the left end drops the text before it.
        int start = span.toPoint().x();
        int length = span.toPoint().y();
        if (shown != text && left)
            start -= static_cast<int>(text.size() - shown.size()) + 1;
        if (start < 0) {
            length += start;
            start = 0;
        }
        // Eliding at the right end can cut the word short or remove it: with 20 characters shown
        // and a start of 25 the length becomes -5, and nothing is marked.
        length = std::min(length, static_cast<int>(shown.size()) - start);

        QTextLayout layout(shown, cell.font);
        if (length > 0) {
            QTextLayout::FormatRange range;
            range.start = start;
            range.length = length;
            range.format.setForeground(cell.palette.brush(
                cell.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Link));
            range.format.setFontUnderline(true);
            layout.setFormats({ range });
        }
        layout.beginLayout();
        QTextLine line = layout.createLine();
        // Wide enough that the single line never wraps; the text was already elided to the cell's
        // width.
        line.setLineWidth(1e6);
        layout.endLayout();
        // The left context ends at the keyword, so it is set against the right edge.
        // QRect::right() is one less than left plus width, hence the 1 added.
        const double x = left ? area.right() + 1 - line.naturalTextWidth() : area.left();
        const double y = area.top() + (area.height() - line.height()) / 2;
        painter->save();
        // Keeps the text from running into the neighbouring cells; the restore below takes the
        // clip and the pen back for the next cell.
        painter->setClipRect(area);
        painter->setPen(cell.palette.color(
            cell.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        layout.draw(painter, QPointF(x, y));
        painter->restore();
    }

protected:
    // The base class's paint calls this too, so both ways of painting elide at the same end.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->textElideMode = index.column() == KwicTableModel::LeftColumn ? Qt::ElideLeft : Qt::ElideRight;
    }
};

// The position in this list is cast to KwicSort when the user chooses, so the order here must stay
// that of the enumeration.
const char* const kSortItems[kKwicSortCount] = {
    "Text order",
    "1st word to the left",
    "2nd word to the left",
    "3rd word to the left",
    "1st word to the right",
    "2nd word to the right",
    "3rd word to the right",
};

/// Runs an action on the keys that `matches` accepts, before the widget sees them.
class KeyFilter : public QObject
{
public:
    // The parent owns the filter, but the caller must still install it on the widget to be
    // watched.
    KeyFilter(QObject* parent, std::function<bool(const QKeyEvent&)> matches, std::function<void()> action)
        : QObject(parent)
        , matches_(std::move(matches))
        , action_(std::move(action))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A key that may be a shortcut arrives first as ShortcutOverride. Accepting it makes Qt
        // deliver it as an ordinary key press instead of triggering a shortcut; the action waits
        // for that press, so that it runs once and not twice.
        const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
        if (!key || !matches_(*static_cast<QKeyEvent*>(event)))
            return QObject::eventFilter(watched, event);
        if (event->type() == QEvent::KeyPress)
            action_();
        event->accept();
        // Ends the event here: the widget's own handling of the key does not run as well.
        return true;
    }

private:
    std::function<bool(const QKeyEvent&)> matches_;
    std::function<void()> action_;
};

} // namespace

// ---- The table ----

KwicTableModel::KwicTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

int KwicTableModel::rowCount(const QModelIndex& parent) const
{
    // Counts the rows of the chosen file, not all hits. A table has no child rows, so a valid
    // parent gives 0.
    return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

int KwicTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant KwicTableModel::data(const QModelIndex& index, int role) const
{
    // Turns away rows and columns outside the model before the row is used as an index into the
    // arranged hits.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const KwicHit& hit = hitAt(static_cast<size_t>(index.row()));
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case FileColumn:
            // The name alone fits the narrow column; the tooltip gives the full path, which tells
            // files of the same name apart.
            return QFileInfo(qt(names_[hit.file])).fileName();
        case LineColumn:
            return QVariant::fromValue<qulonglong>(hit.line);
        case LeftColumn:
            return qt(hit.left());
        case KeywordColumn:
            return qt(hit.keyword());
        default:
            return qt(hit.right());
        }
    case Qt::ToolTipRole:
        if (index.column() == FileColumn)
            return qt(names_[hit.file]);
        return {};
    case Qt::TextAlignmentRole:
        switch (index.column()) {
        case LineColumn:
        case LeftColumn:
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        case KeywordColumn:
            return QVariant::fromValue(Qt::AlignCenter);
        default:
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        }
    case SortWordRole: {
        // Relies on the left keys standing before the right ones in KwicSort, with Left3 the last
        // of them. TextOrder also passes this test, so it is ruled out separately on the next
        // line.
        const bool left = static_cast<int>(key_) <= static_cast<int>(KwicSort::Left3);
        if (key_ == KwicSort::TextOrder || index.column() != (left ? LeftColumn : RightColumn))
            return {};
        const std::u16string_view context = left ? hit.left() : hit.right();
        const std::u16string_view word = sortWord(hit, key_, format_);
        if (word.empty())
            return {};
        // Place and length of the word within the cell's text, packed as x and y for the delegate.
        // The subtraction needs a word that is a view into this same context: for "in the " and
        // the word "the" it gives (3, 3).
        return QPoint(static_cast<int>(word.data() - context.data()), static_cast<int>(word.size()));
    }
    case Qt::FontRole:
        if (index.column() == KeywordColumn) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    default:
        return {};
    }
}

QVariant KwicTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char* const kHeaders[ColumnCount] = { "File", "Line", "Left", "Keyword", "Right" };
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(kHeaders[section]) : QVariant();
}

// Starts afresh with all files, in the order the hits came. The sort key is left as it was, so the
// caller must call sortBy afterwards for order and key to agree again, as search does.
void KwicTableModel::setHits(NameList names, KwicHits hits, int format)
{
    beginResetModel();
    names_ = std::move(names);
    hits_ = std::move(hits);
    format_ = format;
    file_ = -1;
    // Indices into hits_ from 0 up. Sorting permutes these, and the hits themselves stay where
    // they are.
    sorted_.resize(hits_.size());
    for (size_t i = 0; i < sorted_.size(); ++i)
        sorted_[i] = static_cast<uint32_t>(i);
    arrange();
    endResetModel();
}

void KwicTableModel::sortBy(KwicSort key, const TextCollator& collator)
{
    // Worked out before the reset begins: if sorting throws, the model is unchanged and no reset
    // is left open.
    std::vector<uint32_t> order = kwicOrder(hits_, key, format_, collator);
    beginResetModel();
    key_ = key;
    sorted_ = std::move(order);
    arrange();
    endResetModel();
}

// A negative file shows all of them. Otherwise it is an index into names(), the same number that
// the hits carry.
void KwicTableModel::showFile(int file)
{
    beginResetModel();
    file_ = file;
    arrange();
    endResetModel();
}

// Derives the rows shown from the sorted indices, which stay complete so that the filter can be
// lifted without sorting again. With hits in files 0, 0, 1 sorted as 2, 0, 1, choosing file 0
// leaves 0, 1. The row count changes here, so call it only between beginResetModel and
// endResetModel.
void KwicTableModel::arrange()
{
    if (file_ < 0) {
        order_ = sorted_;
        return;
    }
    order_.clear();
    for (const uint32_t hit : sorted_)
        if (hits_[hit].file == static_cast<size_t>(file_))
            order_.push_back(hit);
}

// ---- The window ----

KwicWindow::KwicWindow(
    TVysledek& output, FileDialogs& dialogs, Prompts& prompts, const Regional& regional, const TOrvalis& main)
    : QWidget(&output, Qt::Window)
    , output_(output)
    , dialogs_(dialogs)
    , prompts_(prompts)
    , regional_(regional)
    , main_(main)
    , collator_(regional.collationLocale)
    , model_(new KwicTableModel(this))
{
    setObjectName(QStringLiteral("KwicWindow"));
    setWindowTitle(QStringLiteral("Keyword in context"));
    resize(960, 480);

    auto* bar = new QHBoxLayout;
    Note = new QLabel(this);
    Note->setObjectName(QStringLiteral("Note"));
    Note->setWordWrap(true); // no wider than the window has room for
    bar->addWidget(Note, 1);
    ComboSort = new QComboBox(this);
    ComboSort->setObjectName(QStringLiteral("ComboSort"));
    for (const char* item : kSortItems)
        ComboSort->addItem(QString::fromLatin1(item));
    auto* sortLabel = new QLabel(QStringLiteral("Sort by:"), this);
    sortLabel->setBuddy(ComboSort);
    bar->addWidget(sortLabel);
    bar->addWidget(ComboSort);
    ComboFile = new QComboBox(this);
    ComboFile->setObjectName(QStringLiteral("ComboFile"));
    // Keeps a long file name from widening the box, and the window with it.
    ComboFile->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboFile->setMinimumContentsLength(12);
    ComboFile->addItem(QStringLiteral("All files"));
    auto* fileLabel = new QLabel(QStringLiteral("File:"), this);
    fileLabel->setBuddy(ComboFile);
    bar->addWidget(fileLabel);
    bar->addWidget(ComboFile);
    SpinWidth = new QSpinBox(this);
    SpinWidth->setObjectName(QStringLiteral("SpinWidth"));
    SpinWidth->setRange(0, static_cast<int>(kMaxKwicWidth));
    SpinWidth->setValue(static_cast<int>(kDefaultKwicWidth));
    // Every change of value searches the texts again, so typing 120 must not start searches for 1
    // and 12 on the way.
    SpinWidth->setKeyboardTracking(false);
    SpinWidth->setToolTip(QStringLiteral("Characters of context on each side of the keyword"));
    auto* widthLabel = new QLabel(QStringLiteral("Width:"), this);
    widthLabel->setBuddy(SpinWidth);
    bar->addWidget(widthLabel);
    bar->addWidget(SpinWidth);
    BtnSave = new QPushButton(QStringLiteral("Save…"), this);
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    bar->addWidget(BtnSave);

    Table = new QTableView(this);
    Table->setObjectName(QStringLiteral("Table"));
    Table->setModel(model_);
    // The view does not take over its delegate; the table as parent is what deletes it.
    Table->setItemDelegate(new ContextDelegate(Table));
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setWordWrap(false);
    Table->setShowGrid(false);
    Table->verticalHeader()->hide();
    // One fixed height for all rows spares measuring their contents, which would be slow with many
    // hits.
    Table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Table->verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 4);
    QHeaderView* columns = Table->horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setSectionResizeMode(KwicTableModel::LeftColumn, QHeaderView::Stretch);
    columns->setSectionResizeMode(KwicTableModel::RightColumn, QHeaderView::Stretch);
    columns->resizeSection(KwicTableModel::FileColumn, 140);
    columns->resizeSection(KwicTableModel::LineColumn, 56);
    // Takes the copy key before the table does, whose own handling would copy just the current
    // cell.
    Table->installEventFilter(new KeyFilter(
        this, [](const QKeyEvent& key) { return key.matches(QKeySequence::Copy); },
        [this] { copySelection(); }));

    // Where the hits lie in their files, a strip per file; it scrolls when there are many files.
    Dispersion = new DispersionView;
    DispersionArea = new QScrollArea(this);
    DispersionArea->setObjectName(QStringLiteral("DispersionArea"));
    // The scroll area takes ownership of the view, which was made without a parent.
    DispersionArea->setWidget(Dispersion);
    DispersionArea->setWidgetResizable(true);
    DispersionArea->setBackgroundRole(QPalette::Base);
    Tabs = new QTabWidget(this);
    Tabs->setObjectName(QStringLiteral("Tabs"));
    Tabs->setDocumentMode(true);
    Tabs->addTab(Table, QStringLiteral("Lines"));
    Tabs->addTab(DispersionArea, QStringLiteral("Dispersion"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addWidget(Tabs, 1);

    // Turns a handler into a slot that goes through runHandler with this window and its prompts.
    // The slot takes no arguments, so the value a signal carries is dropped and the handlers read
    // the widgets instead.
    const auto handle = [this](void (KwicWindow::*handler)()) {
        return [this, handler] { runHandler(this, prompts_, [this, handler] { (this->*handler)(); }); };
    };
    // The signal activated comes from the user's choice alone, so refilling the file list in
    // search does not call the handler.
    connect(ComboSort, &QComboBox::activated, this, handle(&KwicWindow::ComboSortSelect));
    connect(ComboFile, &QComboBox::activated, this, handle(&KwicWindow::ComboFileSelect));
    connect(SpinWidth, &QSpinBox::valueChanged, this, handle(&KwicWindow::SpinWidthChange));
    connect(BtnSave, &QPushButton::clicked, this, handle(&KwicWindow::BtnSaveClick));
    // A strip clicked: the lines of its file.
    connect(Dispersion, &DispersionView::fileClicked, this, [this](int file) {
        // Item 0 is "All files", so file 0 is item 1. Setting the index from code sends no
        // activated signal, hence the direct call that follows.
        ComboFile->setCurrentIndex(file + 1);
        ComboFileSelect();
        Tabs->setCurrentIndex(0);
    });

    // Opened from the Output window's table.
    QTableView* results = output.Tabulka;
    const auto open
        = [this, results](int row) { runHandler(&output_, prompts_, [this, row] { showRow(row); }); };
    connect(results, &QAbstractItemView::doubleClicked, this, [open](const QModelIndex& index) {
        if (index.isValid())
            open(index.row());
    });
    const auto openCurrent = [open, results] {
        if (results->currentIndex().isValid())
            open(results->currentIndex().row());
    };
    results->installEventFilter(new KeyFilter(
        this, [](const QKeyEvent& key) { return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter; },
        openCurrent));
    auto* showInContext = new QAction(QStringLiteral("Show in context"), results);
    showInContext->setObjectName(QStringLiteral("ShowInContext"));
    results->addAction(showInContext);
    results->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(showInContext, &QAction::triggered, this, openCurrent);
    // Notes the count of runs at the click. While main_ still gives the same count, showRow takes
    // the results for loaded ones; the next run changes it.
    connect(output.BtnNacti, &QPushButton::clicked, this, [this] { runsAtLoad_ = main_.runsShown(); });
}

void KwicWindow::showRow(int row)
{
    // Row 0 of the view is row 1 of the output table: with a rowCount of 11, rows 0 to 9 are
    // accepted. The test for a negative row must come before the cast to an unsigned type.
    if (output_.table().isDesignState() || row < 0
        || static_cast<size_t>(row) + 1 >= output_.table().rowCount())
        return;
    const std::u16string wordType = output_.table().cell(static_cast<size_t>(row) + 1, TypeColumn);
    // After a Load the results belong to no run: the texts now in the main window are searched.
    const bool loaded = !main_.shownRunTexts() || runsAtLoad_ == main_.runsShown();
    search(wordType, loaded ? main_.textsNow() : *main_.shownRunTexts(), loaded);
}

// Searches the texts and, unless the search is refused or cancelled, replaces everything the
// window shows. The word type may be wordType_ itself, when the width changes, so that member must
// not be cleared before the work is done.
void KwicWindow::search(const std::u16string& wordType, const ExploredTexts& texts, bool loaded)
{
    QWidget* const over = isVisible() ? static_cast<QWidget*>(this) : &output_;
    if (texts.format == Concordance || texts.format == TextFrequencyList) {
        prompts_.message(over, qt(kNoContextInFrequencyList));
        return;
    }
    // A copy of its own, used by the search and then moved into the model; names_ keeps another
    // for the next change of width.
    NameList names = texts.names;
    KwicOptions options;
    options.caseSensitive = texts.caseSensitive;
    options.tagged.attribute = texts.attribute;
    options.ansiCodePage = regional_.ansiCodePage;
    options.width = static_cast<size_t>(SpinWidth->value());
    options.positions = true;
    RunProgress progress;
    options.progress = &progress;
    KwicHits hits;
    KwicHitsSink sink(hits, memoryLimit, hitLimit);
    // Every hit is placed, also those past the window's limit: the places take little memory.
    KwicDispersion dispersion;
    // The outer sink records the places and has the limited one behind it. Both refer to the
    // locals above, which must therefore be declared first and outlive the run.
    KwicDispersionSink places(dispersion, &sink);
    std::exception_ptr failure;
    try {
        BackgroundRun background(over, progress);
        background.run([&] { findInContext(names, texts.format, wordType, options, places); });
    } catch (const Cancelled&) {
        // Nothing of the window has been changed up to here, which is why the members are assigned
        // only after the run.
        return; // the window keeps what it showed
    } catch (...) {
        failure = std::current_exception(); // the hits of the files before the failed one are shown
    }
    searched_ = true;
    wordType_ = wordType;
    names_ = texts.names;
    format_ = texts.format;
    caseSensitive_ = texts.caseSensitive;
    attribute_ = texts.attribute;
    loaded_ = loaded;
    // The file chosen stays chosen while it is among the files searched.
    const QString fileShown = ComboFile->currentIndex() > 0 ? ComboFile->currentData().toString() : QString();
    places.finish(names.size());
    // Uses the names before they are moved into the model. The places are kept as well, because
    // saving builds the plot again with another limit of strips.
    Dispersion->setPlot(
        names, plot::makeDispersionPlot(names, dispersion, wordType, plot::kMaxDispersionScreenStrips));
    dispersion_ = std::move(dispersion);
    model_->setHits(std::move(names), std::move(hits), texts.format);
    // setHits has put the rows back into the order found, so the chosen sorting is applied again.
    // From here on the names and hits are read through the model, as the locals have been moved
    // from.
    model_->sortBy(static_cast<KwicSort>(ComboSort->currentIndex()), collator_);
    ComboFile->clear();
    ComboFile->addItem(QStringLiteral("All files"));
    for (const std::u16string& name : model_->names()) {
        const QString path = qt(name);
        ComboFile->addItem(QFileInfo(path).fileName(), path);
        ComboFile->setItemData(ComboFile->count() - 1, path, Qt::ToolTipRole);
    }
    // findData gives -1 for a file no longer among those searched, which becomes 0, "All files".
    const int keep = fileShown.isEmpty() ? 0 : qMax(0, ComboFile->findData(fileShown));
    ComboFile->setCurrentIndex(keep);
    // List positions are one ahead of file indices: 3 shows file 2, and 0 becomes -1, all files.
    model_->showFile(keep - 1);
    // Right-to-left text reads from the right: the text before the keyword stands on its right.
    Table->setLayoutDirection(qt(wordType).isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);

    QString note = loaded
        ? QStringLiteral("The results were loaded from a file: the texts to explore now in the "
                         "main window are searched.")
        : QStringLiteral("The texts to explore of the last run are searched.");
    // One note is shown at a time. A notice about the word type replaces the one on where the
    // texts come from, and the limit note replaces both.
    if (const std::u16string notice = kwicNotice(format_, wordType_, caseSensitive_); !notice.empty())
        note = qt(notice);
    if (sink.limited())
        note = qt(kwicLimitNote(model_->hitCount()));
    Note->setText(note);
    QFont bold = Table->font();
    bold.setBold(true);
    // Measured in bold, as the model shows the keyword. A word 30 pixels wide would give 54 and
    // gets 80; one of 100 gets 124; very long ones stop at 400.
    Table->horizontalHeader()->resizeSection(KwicTableModel::KeywordColumn,
        std::clamp(QFontMetrics(bold).horizontalAdvance(qt(wordType_)) + 24, 80, 400));
    showTitle();
    bringUp(this);
    // Passed on last, when the window already shows the hits found before the failure.
    if (failure)
        std::rethrow_exception(failure);
}

// The count shown is added only while a file is chosen that leaves some hits out, as in "house: 12
// hits in 3 files (5 shown)". It must be called after the model has been filtered.
void KwicWindow::showTitle()
{
    const size_t hits = model_->hitCount();
    const size_t files = model_->names().size();
    setWindowTitle(QStringLiteral("%1: %2 %3 in %4 %5")
                       .arg(qt(wordType_))
                       .arg(hits)
                       .arg(hits == 1 ? QStringLiteral("hit") : QStringLiteral("hits"))
                       .arg(files)
                       .arg(files == 1 ? QStringLiteral("file") : QStringLiteral("files"))
        + (model_->shownCount() == hits ? QString()
                                        : QStringLiteral(" (%1 shown)").arg(model_->shownCount())));
}

void KwicWindow::ComboSortSelect()
{
    model_->sortBy(static_cast<KwicSort>(ComboSort->currentIndex()), collator_);
}

void KwicWindow::ComboFileSelect()
{
    model_->showFile(ComboFile->currentIndex() - 1);
    showTitle();
}

// The context is cut while searching, so a new width reads the texts again, with the inputs of the
// last search. Before the first search there is nothing to repeat.
void KwicWindow::SpinWidthChange()
{
    if (searched_)
        search(wordType_, ExploredTexts { names_, format_, caseSensitive_, attribute_ }, loaded_);
}

void KwicWindow::BtnSaveClick()
{
    // The tab in front decides what is saved: the plot or the lines.
    if (Tabs->currentWidget() == DispersionArea) {
        const QString file = dialogs_.savePlotFile(this);
        if (file.isEmpty())
            return;
        plot::Figure figure;
        figure.kind = plot::Kind::Dispersion;
        // Built from the kept places rather than taken from the screen, with the limit of strips
        // for files. It covers all files searched, whichever one is chosen in the list.
        figure.dispersion = plot::makeDispersionPlot(
            model_->names(), dispersion_, wordType_, plot::kMaxDispersionFileStrips);
        plot::saveFigure(figure, std::filesystem::path(QFile::encodeName(file).toStdString()));
        return;
    }
    // A name to start from: the word type's, where it makes a file name.
    QString suggested = qt(wordType_);
    // Replaces the characters that file names cannot hold on Windows, the slash among them, so
    // "and/or" suggests "and_or-in-context.tsv". The cut to 64 characters keeps a long word type
    // from making an overlong name.
    suggested.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]")), QStringLiteral("_"));
    const QString file = dialogs_.saveFileNamed(this, suggested.left(64) + QStringLiteral("-in-context.tsv"));
    if (file.isEmpty())
        return;
    // Rows are fetched through the model, so the file holds the lines as shown: in the chosen
    // order, and of the chosen file alone.
    saveKwicFile(std::filesystem::path(QFile::encodeName(file).toStdString()), model_->names(),
        model_->shownCount(), [this](size_t row) -> const KwicHit& { return model_->hitAt(row); });
}

void KwicWindow::copySelection()
{
    std::vector<int> rows;
    for (const QModelIndex& index : Table->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // The selection lists rows in the order they were selected; sorting puts the copied lines in
    // the order of the table.
    std::sort(rows.begin(), rows.end());
    if (rows.empty())
        return;
    // As Save writes them: the header line first.
    std::string text = std::string(kKwicHeader) + '\n';
    for (const int row : rows) {
        const KwicHit& hit = model_->hitAt(static_cast<size_t>(row));
        // The hit's file number is an index into the model's names, which arrived together with
        // the hits.
        text += kwicLine(model_->names()[hit.file], hit);
        text += '\n';
    }
    QApplication::clipboard()->setText(QString::fromStdString(text));
}

} // namespace orvalis
