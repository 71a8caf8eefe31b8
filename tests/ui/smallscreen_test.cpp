// Every window on a small screen: run under a 1600 x 1000 virtual screen at scale 2, so that the
// windows have 800 x 500 device-independent pixels. Each opens within the available area, with its
// minimum size within it too. Headless.
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "tests/ui/example.h"
#include "ui/INFO.h"
#include "ui/helpwindow.h"
#include "ui/kwicwindow.h"
#include "ui/plotwindow.h"

namespace orvalis {

class SmallScreenTest : public ExampleTest
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpExample(); }

    void everyWindowOpensWithinTheScreen()
    {
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(available.size(), QSize(800, 500));
        Program program;
        runExample(program);
        program.main->BtnInfo->click();
        program.main->BtnHelp->click();
        program.output->BtnPlot->click();
        auto* kwic = program.output->findChild<KwicWindow*>();
        QVERIFY(kwic);
        kwic->showRow(0);
        QVERIFY(program.prompts.errors.isEmpty());
        for (QWidget* window : std::initializer_list<QWidget*> { program.main.get(), program.output,
                 program.info, program.output->Plot, kwic, program.main->help() }) {
            QVERIFY(QTest::qWaitForWindowExposed(window));
            const QString name = window->objectName();
            QVERIFY2(available.contains(window->frameGeometry()),
                qPrintable(QStringLiteral("%1 at %2,%3 %4x%5")
                               .arg(name)
                               .arg(window->frameGeometry().x())
                               .arg(window->frameGeometry().y())
                               .arg(window->frameGeometry().width())
                               .arg(window->frameGeometry().height())));
            QVERIFY2(
                window->minimumWidth() <= available.width() && window->minimumHeight() <= available.height(),
                qPrintable(name));
        }
        // The main window's buttons can be reached.
        QVERIFY(available.contains(program.main->Jed->mapToGlobal(program.main->Jed->rect().bottomRight())));
    }
};

} // namespace orvalis

QTEST_MAIN(orvalis::SmallScreenTest)
#include "smallscreen_test.moc"
