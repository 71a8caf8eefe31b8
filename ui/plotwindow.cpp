/*
 * Shows the results list as two plots and leads from a drawn row or point back to its table row. A
 * reset of the Output window's table model marks the plots stale; refresh() then builds both
 * figures, at once if the window is visible, else when it is next shown. A view takes its figure
 * without drawing it: painting or a hit test calls ensureDrawn(), which renders into an image and
 * keeps the layout and scale of that drawing. Tool tips and clicks look rows up in that layout,
 * and a click ends in selectRow().
 */
#include "ui/plotwindow.h"

#include <algorithm>

#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

#include "plot/plotfile.h"
#include "ui/Vysledkova.h"
#include "ui/filedialogs.h"
#include "ui/model/resultstablemodel.h"
#include "ui/prompts.h"

namespace orvalis {

PlotView::PlotView(QWidget* parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    setMinimumSize(480, 320);
    // Qt need not clear the background, since paintEvent() covers the widget with an image that
    // was first filled with white.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PlotView::setFigure(std::shared_ptr<const plot::Figure> figure)
{
    // Only marks the image out of date, so several figures set before the next paint cost one
    // drawing. A null figure leaves the view white.
    figure_ = std::move(figure);
    stale_ = true;
    update();
}

void PlotView::ensureDrawn()
{
    const qreal ratio = devicePixelRatioF();
    // The image is held in device pixels: a 600 x 400 view at ratio 2 needs 1200 x 800. Comparing
    // this size notices a resized view as well as a changed pixel ratio.
    const QSize pixels = size() * ratio;
    if (!stale_ && image_.size() == pixels)
        return;
    image_ = QImage(pixels, QImage::Format_RGB32);
    image_.setDevicePixelRatio(ratio);
    image_.fill(Qt::white);
    // Cleared along with the scale, so that without a figure no layout of an earlier one remains
    // and rowAt() can still divide by scale_.
    drawn_ = {};
    scale_ = 1;
    if (figure_) {
        // A view smaller than the plot needs shows it scaled down whole, so that no label runs into
        // another and the title and legend keep their room.
        const QSizeF needed = plot::fileSize(*figure_) * kScreenShare;
        // The tighter side decides, and 1.0 caps it so that a large view is not magnified. If 960
        // x 640 is needed, a 480 x 400 view gives min(1, 0.5, 0.625) = 0.5.
        scale_ = std::min({ 1.0, width() / needed.width(), height() / needed.height() });
        QPainter painter(&image_);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale_, scale_);
        // The area is enlarged by the inverse of the scale, so that the scaled drawing fills the
        // view: at 0.5, a width of 480 is laid out as 960 units.
        drawn_ = plot::draw(painter, *figure_, QRectF(QPointF(0, 0), QSizeF(size()) / scale_));
    }
    stale_ = false;
}

const QImage& PlotView::image()
{
    ensureDrawn();
    return image_;
}

std::optional<size_t> PlotView::rowAt(QPointF position)
{
    // Must come before the lookup: after setFigure() the old layout would otherwise be matched
    // against the rows of the new figure, and scale_ could be out of date too.
    ensureDrawn();
    position /= scale_; // where the figure was drawn
    if (!figure_)
        return std::nullopt;
    if (figure_->kind == plot::Kind::Scatter) {
        if (!drawn_.scatter)
            return std::nullopt;
        return drawn_.scatter->rowAt(position.x(), position.y(), 4);
    }
    // The layout yields a position within the plot, not a results row; the figure's own row entry
    // translates it below. A position beyond the figure's rows counts as no hit.
    const auto place = drawn_.interval.rowAt(position.x(), position.y(), drawn_.labelLeft, width() / scale_);
    if (!place || *place >= figure_->interval.rows.size())
        return std::nullopt;
    return figure_->interval.rows[*place].row;
}

void PlotView::paintEvent(QPaintEvent*)
{
    ensureDrawn();
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), image_);
}

bool PlotView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const auto row = rowAt(help->pos());
        if (row && describe)
            QToolTip::showText(help->globalPos(), describe(*row), this);
        else
            QToolTip::hideText();
        // Reported as handled even when nothing was hit, so the base class does not process the
        // tool tip as well.
        return true;
    }
    return QWidget::event(event);
}

void PlotView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (const auto row = rowAt(event->position()))
            emit rowClicked(static_cast<int>(*row));
    }
    QWidget::mouseReleaseEvent(event);
}

PlotWindow::PlotWindow(
    TVysledek& output, FileDialogs& dialogs, Prompts& prompts, char16_t decimalSeparator, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , output_(output)
    , dialogs_(dialogs)
    , prompts_(prompts)
    , decimalSeparator_(decimalSeparator)
{
    setObjectName(QStringLiteral("PlotWindow"));
    setWindowTitle(QStringLiteral("Plot"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(0, 1, 0, 1);
    BtnSave = new QPushButton(QStringLiteral("Save…"), this);
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    bar->addWidget(BtnSave);
    bar->addSpacing(12);
    SpinRows = new QSpinBox(this);
    SpinRows->setObjectName(QStringLiteral("SpinRows"));
    SpinRows->setRange(1, static_cast<int>(plot::kMaxIntervalRows));
    SpinRows->setValue(static_cast<int>(kIntervalRows));
    SpinRows->setToolTip(
        QStringLiteral("Rows of the interval plot, or word types labelled in the scatter plot"));
    auto* rowsLabel = new QLabel(QStringLiteral("Rows "), this);
    rowsLabel->setBuddy(SpinRows);
    bar->addWidget(rowsLabel);
    bar->addWidget(SpinRows);
    bar->addStretch(1);
    layout->addLayout(bar);

    Tabs = new QTabWidget(this);
    Tabs->setObjectName(QStringLiteral("Tabs"));
    Interval = new PlotView(Tabs);
    Interval->setObjectName(QStringLiteral("Interval"));
    Scatter = new PlotView(Tabs);
    Scatter->setObjectName(QStringLiteral("Scatter"));
    Tabs->addTab(Interval, QStringLiteral("Interval plot"));
    Tabs->addTab(Scatter, QStringLiteral("Scatter plot"));
    layout->addWidget(Tabs, 1);

    for (PlotView* view : { Interval, Scatter }) {
        view->describe = [this](size_t row) {
            // The row comes from the figure, so it is checked against the results shown at this
            // moment before it is used.
            const Results* shown = output_.shown();
            if (!shown || row >= shown->Data.count())
                return QString();
            return QString::fromStdU16String(plot::describeRow(*shown, row, decimalSeparator_));
        };
        connect(view, &PlotView::rowClicked, this, &PlotWindow::selectRow);
    }
    // The spin box shows the count of the tab shown.
    connect(Tabs, &QTabWidget::currentChanged, this, [this] {
        // Without the blocker, setting the other tab's count, such as 20 after 30, would emit
        // valueChanged and rebuild both figures merely for switching tabs.
        const QSignalBlocker quiet(SpinRows);
        SpinRows->setValue(
            static_cast<int>(Tabs->currentWidget() == Scatter ? scatterLabels_ : intervalRows_));
    });
    // The new count goes to the current tab alone; the other tab keeps its own and gets it back in
    // the spin box when selected.
    connect(SpinRows, &QSpinBox::valueChanged, this, [this](int rows) {
        (Tabs->currentWidget() == Scatter ? scatterLabels_ : intervalRows_) = static_cast<size_t>(rows);
        refresh();
    });
    connect(BtnSave, &QPushButton::clicked, this,
        [this] { runHandler(this, prompts_, [this] { BtnSaveClick(); }); });
    // Every sort, Load and new results end in a rebuild of the table: the plots follow it.
    connect(&output_.tableModel(), &QAbstractItemModel::modelReset, this, [this] {
        // A hidden window only notes the change, so repeated sorts cost no plotting until
        // showEvent().
        stale_ = true;
        if (isVisible())
            refresh();
    });
    resize(1200, 800);
}

void PlotWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // stale_ starts out true, so the first showing builds the figures.
    if (stale_)
        refresh();
}

void PlotWindow::refresh()
{
    stale_ = false;
    const Results* shown = output_.shown();
    plot::PlotTexts texts;
    texts.decimalSeparator = decimalSeparator_;
    texts.order = plot::orderText(output_.ComboSort->currentIndex(), Sestupne);
    texts.counted = output_.exportSettings().counted;
    const Results empty;
    // With no results shown, the figures are built from an empty list, which replaces the previous
    // plots instead of leaving them on screen.
    const Results& results = shown ? *shown : empty;
    auto interval = std::make_shared<plot::Figure>();
    interval->interval = plot::makeIntervalPlot(results, intervalRows_, texts);
    auto scatter = std::make_shared<plot::Figure>();
    scatter->kind = plot::Kind::Scatter;
    scatter->scatter = plot::makeScatterPlot(results, scatterLabels_, texts);
    Interval->setFigure(std::move(interval));
    Scatter->setFigure(std::move(scatter));
}

void PlotWindow::BtnSaveClick()
{
    // The cast holds because both tabs are PlotView widgets; a tab of another type would break it.
    auto* view = static_cast<PlotView*>(Tabs->currentWidget());
    if (!view->figure())
        return;
    const QString file = dialogs_.savePlotFile(this);
    if (file.isEmpty())
        return;
    // The figure itself is saved rather than the view's image, so the window size and screen scale
    // do not enter the file.
    plot::saveFigure(*view->figure(), std::filesystem::path(QFile::encodeName(file).toStdString()));
}

void PlotWindow::selectRow(int row)
{
    QTableView* table = output_.Tabulka;
    // Rows are checked against the table's model, as the number arrives from a plot and not from
    // the table itself.
    if (row < 0 || row >= table->model()->rowCount())
        return;
    table->selectRow(row);
    table->scrollTo(table->model()->index(row, 0));
    output_.raise();
}

} // namespace orvalis
