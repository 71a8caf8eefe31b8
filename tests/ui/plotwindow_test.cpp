// The Plot window driven headless: it follows the table's order, tells a row's values, selects the
// row that is clicked and saves the current plot.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "ui/Vysledkova.h"
#include "ui/filedialogs.h"
#include "ui/plotwindow.h"
#include "ui/prompts.h"
#include "ui/regional.h"

namespace orvalis {

namespace {

/// Answers the plot's save dialog from a queue; the Output window's dialogs are not used here.
class PlotDialogs : public FileDialogs
{
public:
    QStringList openFiles(QWidget*) override { return {}; }
    QString saveFile(QWidget*) override { return {}; }
    QString openFile(QWidget*) override { return {}; }
    // An empty queue gives an empty name, which stands for a cancelled dialog. Otherwise the
    // oldest name is used up, so the order of saves is the order of the clicks on Save.
    QString savePlotFile(QWidget*) override { return saves.isEmpty() ? QString() : saves.takeFirst(); }

    QStringList saves;
};

class ErrorPrompts : public Prompts
{
public:
    void message(QWidget*, const QString& text) override { messages << text; }
    void error(QWidget*, const QString& text) override { errors << text; }
    QStringList messages, errors;
};

/// The table's rows, as the Output window shows them.
QStringList tableTypes(TVysledek& output)
{
    // Read from the results rather than from the table view, so the list changes as soon as the
    // rows are sorted or replaced.
    QStringList types;
    for (const auto& row : output.Data()->Data.rows())
        types << QString::fromStdU16String(std::u16string(output.Data()->Data.textOf(row)));
    return types;
}

// The labels of the interval figure in plotting order. The list is shorter than the table when the
// row limit cuts it.
QStringList intervalTypes(PlotWindow& plot)
{
    QStringList types;
    for (const auto& row : plot.Interval->figure()->interval.rows)
        types << QString::fromStdU16String(row.label);
    return types;
}

// Gives -1 unless exactly one row is selected, so a click that selects nothing, or adds to an
// earlier selection, fails the comparison with a row number.
int selectedRow(TVysledek& output)
{
    const QModelIndexList rows = output.Tabulka->selectionModel()->selectedRows();
    return rows.size() == 1 ? rows.first().row() : -1;
}

} // namespace

// QtTest calls init() before and cleanup() after each test slot, so a sort, a selection or a row
// limit set in one test does not reach the next. Each test opens the plot with BtnPlot and then
// works on output_->Plot.
class PlotWindowTest : public QObject
{
    Q_OBJECT

private:
    PlotDialogs dialogs_;
    ErrorPrompts prompts_;
    Regional regional_;
    // Declared after the dialogs, prompts and settings it is constructed with, so it is destroyed
    // before them.
    std::unique_ptr<TVysledek> output_;

    // Makes 41 rows, more than either tab's starting limit, so the tests can see the limits cut. A
    // failed QVERIFY returns from this helper only, not from its caller; init() has nothing left
    // to do after it.
    void fill()
    {
        output_->Data() = std::make_unique<Results>();
        Results& r = *output_->Data();
        r.D = 1000000;
        r.Subd = 20000;
        // Forty word types, MR falling with the index, and an absent one.
        for (int i = 0; i < 40; ++i) {
            // x runs from 200 down to 44, so the first value of the row, x / 40.0, runs from 5.0
            // down to 1.1.
            const auto x = static_cast<uint32_t>(200 - 4 * i);
            // The letter counts down and wraps: i = 0 gives "wn", 13 gives "wa", 14 gives "wz".
            // From i = 26 the letters come round again and the added z keeps the names distinct,
            // "wnz" beside "wn". Alphabetical order therefore differs from the order by MR.
            r.Data.append(u"w" + std::u16string(1, static_cast<char16_t>(u'a' + (39 - i) % 26))
                    + std::u16string(static_cast<size_t>(i / 26), u'z'),
                { x / 40.0, static_cast<uint32_t>(500 + 50 * i), x, 5, 40 });
        }
        // The MR of 0 puts this row first when sorting by MR ascending, and its initial letter
        // puts it first by type.
        r.Data.append(u"absent", { 0, 3000, 0, 30, 80 });
        output_->show();
        QVERIFY(QTest::qWaitForWindowExposed(output_.get()));
    }

private slots:
    void init()
    {
        // The fakes live as long as the test object, so names and errors left over from an earlier
        // test have to be dropped here.
        dialogs_.saves.clear();
        prompts_.errors.clear();
        output_ = std::make_unique<TVysledek>(dialogs_, prompts_, regional_);
        fill();
    }
    void cleanup() { output_.reset(); }

    void plotButtonOpensOneWindowWithTwoTabs()
    {
        QCOMPARE(output_->BtnPlot->text(), QStringLiteral("Plot"));
        QVERIFY(!output_->Plot->isVisible());
        output_->BtnPlot->click();
        PlotWindow& plot = *output_->Plot;
        QVERIFY(plot.isVisible());
        QCOMPARE(plot.windowTitle(), QStringLiteral("Plot"));
        QCOMPARE(plot.Tabs->count(), 2);
        QCOMPARE(plot.Tabs->tabText(0), QStringLiteral("Interval plot"));
        QCOMPARE(plot.Tabs->tabText(1), QStringLiteral("Scatter plot"));
        output_->BtnPlot->click();
        // The second click must show the same window again, not add another child to the Output
        // window.
        QCOMPARE(output_->findChildren<PlotWindow*>().size(), 1);
        // Of the 41 rows the intervals take the first 30 in table order. The scatter keeps a point
        // for each of the 41 and limits only its labels, to 20.
        QCOMPARE(intervalTypes(plot), tableTypes(*output_).mid(0, 30));
        QCOMPARE(plot.Scatter->figure()->scatter.points.size(), size_t(41));
        QCOMPARE(plot.Scatter->figure()->scatter.labels.size(), size_t(20));
    }

    void theRowsSettingIsEachTabsOwn()
    {
        output_->BtnPlot->click();
        PlotWindow& plot = *output_->Plot;
        QCOMPARE(plot.SpinRows->value(), 30);
        plot.SpinRows->setValue(5);
        QCOMPARE(intervalTypes(plot), tableTypes(*output_).mid(0, 5));
        QCOMPARE(plot.Scatter->figure()->scatter.labels.size(), size_t(20));
        // One spin box serves both tabs, so changing the tab must load that tab's own limit into
        // it: 20 here although 5 was just set for the intervals.
        plot.Tabs->setCurrentWidget(plot.Scatter);
        QCOMPARE(plot.SpinRows->value(), 20);
        plot.SpinRows->setValue(3);
        QCOMPARE(plot.Scatter->figure()->scatter.labels.size(), size_t(3));
        QCOMPARE(plot.Interval->figure()->interval.rows.size(), size_t(5));
        plot.Tabs->setCurrentWidget(plot.Interval);
        QCOMPARE(plot.SpinRows->value(), 5);
        // Kept for the next results.
        output_->showNewResults();
        QCOMPARE(plot.Interval->figure()->interval.rows.size(), size_t(5));
    }

    void followsASortAndANewResultsList()
    {
        output_->BtnPlot->click();
        PlotWindow& plot = *output_->Plot;
        output_->ComboSort->setCurrentIndex(0);
        // setCurrentIndex() does not send activated(), which Qt keeps for a choice by the user, so
        // the signal is emitted by hand to start the sort.
        emit output_->ComboSort->activated(0);
        QCOMPARE(tableTypes(*output_).first(), QStringLiteral("absent"));
        QCOMPARE(intervalTypes(plot), tableTypes(*output_).mid(0, 30));
        QVERIFY(QString::fromStdU16String(plot.Interval->figure()->interval.title)
                    .contains("Type (alphabetically)"));

        output_->SpinButton->Up->click(); // by type stays ascending; now by MR ascending:
        output_->ComboSort->setCurrentIndex(1);
        emit output_->ComboSort->activated(1);
        // Its MR of 0 is below the 1.1 of the lowest other row.
        QCOMPARE(intervalTypes(plot).first(), QStringLiteral("absent"));
        QVERIFY(QString::fromStdU16String(plot.Interval->figure()->interval.title).contains("ascending"));

        // New results replace the plots too.
        output_->Data()->Data.clear();
        output_->Data()->Data.append(u"only", { 3, 1, 9, 0, 3 });
        output_->showNewResults();
        QCOMPARE(intervalTypes(plot), QStringList { "only" });
        QCOMPARE(plot.Scatter->figure()->scatter.points.size(), size_t(1));
    }

    void hoverTellsAndClickSelectsTheRow()
    {
        output_->BtnPlot->click();
        PlotWindow& plot = *output_->Plot;
        QVERIFY(QTest::qWaitForWindowExposed(&plot));
        PlotView* view = plot.Interval;
        // The image is asked for before the scale is read, here and again after each later change
        // of tab or size.
        view->image();
        // The figure as the view drew it: over the view's size at the view's scale.
        const auto drawnAsShown = [](PlotView* shown) {
            // A throwaway image: only the geometry that draw() returns is used. Dividing the
            // view's size by its scale gives the area in figure units, so a view 700 wide at scale
            // 0.5 is drawn 1400 wide.
            QImage image(shown->size(), QImage::Format_RGB32);
            QPainter painter(&image);
            // The name before :: is looked up among namespaces and types only, so this is the
            // namespace although a local variable is also called plot.
            return plot::draw(
                painter, *shown->figure(), QRectF(QPointF(0, 0), QSizeF(shown->size()) / shown->scale()));
        };
        double s = view->scale();
        const plot::Drawn drawn = drawnAsShown(view);
        // A point 20 units inside the plot area on the centre line of the third row, turned from
        // figure units into view pixels. With area.x = 100 and a scale of 0.5, x is (100 + 20) *
        // 0.5 = 60.
        const QPoint third(static_cast<int>((drawn.interval.area.x + 20) * s),
            static_cast<int>(drawn.interval.centre(2) * s));
        QCOMPARE(view->rowAt(third), std::optional<size_t>(2));
        QVERIFY(view->describe(2).startsWith(tableTypes(*output_)[2] + "\nMR (Minimal Ratio): "));
        QTest::mouseClick(view, Qt::LeftButton, {}, third);
        QCOMPARE(selectedRow(*output_), 2);

        // The scatter: a labelled point.
        plot.Tabs->setCurrentWidget(plot.Scatter);
        QVERIFY(QTest::qWaitForWindowExposed(&plot));
        view = plot.Scatter;
        view->image();
        s = view->scale();
        const plot::Drawn scatter = drawnAsShown(view);
        const auto anchor = scatter.scatter->anchors().at(5);
        const QPoint point(static_cast<int>(anchor.first * s), static_cast<int>(anchor.second * s));
        // The anchor's index is not taken to be the table row. The test asks the view which row
        // lies there and requires the click to select that same one.
        const auto row = view->rowAt(point);
        QVERIFY(row.has_value());
        QTest::mouseClick(view, Qt::LeftButton, {}, point);
        QCOMPARE(selectedRow(*output_), static_cast<int>(*row));
        // A spot in the corner, away from the points, must give no row.
        QVERIFY(!view->rowAt(QPoint(2, 2)));
    }

    void aSmallWindowShowsThePlotWholeScaledDown()
    {
        output_->BtnPlot->click();
        PlotWindow& plot = *output_->Plot;
        plot.resize(700, 500);
        QVERIFY(QTest::qWaitForWindowExposed(&plot));
        PlotView* view = plot.Interval;
        const QImage& image = view->image();
        QVERIFY(view->scale() < 1);
        // The image is in device pixels and the view's size in logical ones, so the ratio makes
        // them comparable on a high-density screen.
        QCOMPARE(image.size(), view->size() * view->devicePixelRatio());
        // Drawn as it is at the size it needs: the same rows, at the same places scaled down.
        const QSizeF needed = plot::fileSize(*view->figure()) * PlotView::kScreenShare;
        // Width divided by scale is the room the figure gets in its own units; it must reach the
        // needed size, less one unit for rounding to whole pixels.
        QVERIFY(view->width() / view->scale() >= needed.width() - 1);
        QVERIFY(view->height() / view->scale() >= needed.height() - 1);
        // The folder must exist before save(), which does not create it.
        QDir().mkpath(QStringLiteral(ORVALIS_UI_RENDER_DIR));
        QVERIFY(plot.grab().save(QStringLiteral(ORVALIS_UI_RENDER_DIR "/plot-700x500.png")));
        QImage wide(needed.toSize(), QImage::Format_RGB32);
        QPainter painter(&wide);
        const plot::Drawn large = plot::draw(painter, *view->figure(), QRectF(QPointF(0, 0), needed));
        QVERIFY(large.interval.band >= 12); // room for a line of text in each row
        // A big window draws the plot as it is.
        plot.resize(1400, 900);
        // The view is resized directly as well, so the size checked does not depend on the
        // window's layout.
        view->resize(1300, 800);
        view->image();
        QCOMPARE(view->scale(), 1.0);
    }

    void saveWritesTheCurrentPlot()
    {
        QTemporaryDir dir;
        output_->BtnPlot->click();
        PlotWindow& plot = *output_->Plot;
        // Three names for four clicks on Save: the first three are used in turn and the fourth
        // click finds the queue empty, which is the cancelled case.
        dialogs_.saves
            = { dir.filePath("intervals.svg"), dir.filePath("scatter.png"), dir.filePath("plot.gif") };
        plot.BtnSave->click();
        QFile svg(dir.filePath("intervals.svg"));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        const QByteArray text = svg.readAll();
        // The label must be in the SVG as text, not as outlines, and the intervals must be the
        // plot saved while their tab is current.
        QVERIFY(text.contains(">" + tableTypes(*output_)[0].toUtf8() + "</text>"));
        plot.Tabs->setCurrentIndex(1);
        plot.BtnSave->click();
        QFile png(dir.filePath("scatter.png"));
        QVERIFY(png.open(QIODevice::ReadOnly));
        // The first four bytes of the PNG signature. The hex escape ends before P, which is not a
        // hex digit.
        QCOMPARE(png.read(4), QByteArray("\x89PNG"));
        plot.BtnSave->click(); // a name the plot cannot be written as
        QCOMPARE(prompts_.errors.size(), 1);
        QVERIFY(prompts_.errors.first().contains(".png or .svg"));
        plot.BtnSave->click(); // cancelled: nothing happens
        QCOMPARE(prompts_.errors.size(), 1);
    }
};

} // namespace orvalis

// Widgets need a QApplication, which this main creates. The moc file is included below because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(orvalis::PlotWindowTest)
#include "plotwindow_test.moc"
