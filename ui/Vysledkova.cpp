#include "Vysledkova.h"

#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "filedialogs.h"
#include "model/resultstablemodel.h"
#include "plotwindow.h"
#include "prompts.h"
#include "regional.h"
#include "sizing.h"

namespace orvalis {

bool Sestupne = false;

namespace {

constexpr int kColumnWidths[ColumnCount] = { 64, 126, 263, 259, 129, 119 };
// The headers that never change; a column is widened where the user's font needs more for its header.
const char* const kFixedHeaders[ColumnCount]
    = { "Type", "MR (Minimal Ratio)", nullptr, nullptr, "Lower confidence limit", "Upper confidence limit" };

std::filesystem::path toPath(const QString& name)
{
    return std::filesystem::path(QFile::encodeName(name).toStdString());
}

/// The first column keeps the look of a fixed header column.
class FixedColumnDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!(option->state & QStyle::State_Selected))
            option->backgroundBrush = option->palette.button();
    }
};

} // namespace

template <typename Sender, typename Signal>
void TVysledek::connectHandler(Sender* sender, Signal signal, void (TVysledek::*handler)())
{
    connect(sender, signal, this,
        [this, handler] { runHandler(this, prompts_, [this, handler] { (this->*handler)(); }); });
}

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
    for (QToolButton* button : { Up, Down }) {
        button->setFixedSize(20, 12);
        button->setIconSize(QSize(8, 6));
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(button);
    }
    setFixedSize(20, 24);
}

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
    BtnPlot = new QPushButton(QStringLiteral("Plot"), Panel1);
    BtnPlot->setObjectName(QStringLiteral("BtnPlot"));
    for (QPushButton* button : { BtnUloz, BtnNacti, BtnPlot }) {
        fitWidth(button, 48);
        button->setFixedHeight(24);
        bar->addWidget(button);
    }

    ComboSort = new QComboBox(Panel1);
    ComboSort->setObjectName(QStringLiteral("ComboSort"));
    ComboSort->setEditable(true);
    ComboSort->setInsertPolicy(QComboBox::NoInsert);
    ComboSort->addItems({ QStringLiteral("Type (alphabetically)"), QStringLiteral("MR (Minimal Ratio)"),
        QStringLiteral("Frequency in the reference text"), QStringLiteral("Frequency in the subtext"),
        QStringLiteral("Lower confidence limit"), QStringLiteral("Upper confidence limit") });
    ComboSort->setCurrentIndex(-1);
    ComboSort->setEditText(QStringLiteral("Sort according to:"));
    ComboSort->setMinimumWidth(176);
    ComboSort->setMinimumContentsLength(20);
    bar->addWidget(ComboSort);

    SpinButton = new ArrowSpinButton(Panel1);
    SpinButton->setObjectName(QStringLiteral("SpinButton"));
    bar->addWidget(SpinButton);
    bar->addStretch(1);
    Panel1->setFixedHeight(Panel1->sizeHint().height());
    layout->addWidget(Panel1);

    tableModel_ = new ResultsTableModel(model_.table(), this);
    Tabulka = new QTableView(this);
    Tabulka->setObjectName(QStringLiteral("Tabulka"));
    Tabulka->setModel(tableModel_);
    Tabulka->setFrameShape(QFrame::NoFrame);
    Tabulka->setSelectionBehavior(QAbstractItemView::SelectRows);
    Tabulka->setSelectionMode(QAbstractItemView::ContiguousSelection);
    Tabulka->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Tabulka->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Tabulka->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Tabulka->setShowGrid(true);
    Tabulka->setWordWrap(false);
    Tabulka->setCornerButtonEnabled(false);
    Tabulka->setItemDelegateForColumn(TypeColumn, new FixedColumnDelegate(Tabulka));
    // One row height for all rows: a million rows must scroll and re-sort without measuring them.
    QHeaderView* rows = Tabulka->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(fontMetrics().height() + 6);
    QHeaderView* columns = Tabulka->horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Fixed);
    columns->setSectionsMovable(false);
    columns->setSectionsClickable(false);
    columns->setHighlightSections(false);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    columns->setMinimumHeight(rows->defaultSectionSize());
    for (int column = 0; column < ColumnCount; ++column)
        columns->resizeSection(column,
            kFixedHeaders[column] ? qMax(kColumnWidths[column],
                columns->fontMetrics().horizontalAdvance(QLatin1String(kFixedHeaders[column])) + 12)
                                  : kColumnWidths[column]);
    layout->addWidget(Tabulka, 1);

    connectHandler(ComboSort, &QComboBox::activated, &TVysledek::ComboSortSelect);
    connectHandler(SpinButton->Up, &QToolButton::clicked, &TVysledek::SpinButtonUpClick);
    connectHandler(SpinButton->Down, &QToolButton::clicked, &TVysledek::SpinButtonDownClick);
    connectHandler(BtnUloz, &QPushButton::clicked, &TVysledek::BtnUlozClick);
    connectHandler(BtnNacti, &QPushButton::clicked, &TVysledek::BtnNactiClick);
    connectHandler(BtnPlot, &QPushButton::clicked, &TVysledek::BtnPlotClick);
    Plot = new PlotWindow(*this, dialogs, prompts, regional.decimalSeparator, this);

    // As designed, or wider where widened columns and the scroll bar need it.
    const int tableWidth = columns->length() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2;
    resize(qMax(992, tableWidth), 520);
}

TVysledek::~TVysledek() = default;

void TVysledek::SeradData(int PodleCeho)
{
    tableModel_->rebuild([&] { model_.SeradData(PodleCeho, Sestupne); });
}

void TVysledek::releaseData()
{
    model_.release();
}

void TVysledek::showNewResults()
{
    if (!isVisible()) {
        show();
        return;
    }
    Sestupne = true;
    SeradData(ComboSort->currentIndex());
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

void TVysledek::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Restoring from the task bar is no new showing of the window.
    if (!event->spontaneous())
        runHandler(this, prompts_, [this] { FormShow(); });
}

void TVysledek::FormShow()
{
    Sestupne = true;
    if (model_.ensureData())
        return;
    SeradData(ComboSort->currentIndex());
}

void TVysledek::ComboSortSelect()
{
    SeradData(ComboSort->currentIndex());
}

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
    model_.clearForLoad();
    const QString file = dialogs_.openFile(this);
    if (file.isEmpty())
        return;
    tableModel_->rebuild([&] { model_.load(toPath(file), ComboSort->currentIndex(), Sestupne); });
}

void TVysledek::BtnPlotClick()
{
    Plot->show();
    Plot->raise();
    Plot->activateWindow();
}

} // namespace orvalis
