// The results table as a Qt item model, without widgets.
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include "results/extracolumns.h"
#include "results/outputmodel.h"
#include "ui/model/resultstablemodel.h"

namespace orvalis {

// Checks the item model that puts an OutputModel's table before Qt's views, driving it directly
// with no window. A test builds the OutputModel first, hands its table to the model, then changes
// the data inside rebuild(), so that the change falls within a model reset. The tests then read
// rows, headers and flags back, and count the resets with a signal spy.
class ResultsTableModelTest : public QObject
{
    Q_OBJECT

private:
    static void fill(Results& results)
    {
        results.D = 110;
        results.Subd = 10;
        // Added as A, B, C, so the B-first order expected later can only come from sorting. The
        // counts agree with the totals: 2 + 8 + 0 = 10, and 50 + 2 + 48 + 10 = 110.
        results.Data.append(u"A", { 1, 50, 2, 1, 9 });
        results.Data.append(u"B", { 2, 2, 8, 0, 4 });
        results.Data.append(u"C", { 0, 48, 0, 1, 8 });
    }

private slots:
    void designStateIsOneEmptyRowWithoutHeaders()
    {
        OutputModel output(TextCollator("en_US"), u'.');
        ResultsTableModel model(output.table());
        // Rechecks the model's consistency whenever it signals a change. Declared after the model,
        // so it is destroyed before it.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.columnCount(), 6 + kExtraColumns); // the six and the extra columns after them
        for (int column = 0; column < 6; ++column) {
            QCOMPARE(model.data(model.index(0, column)).toString(), QString());
            QCOMPARE(model.headerData(column, Qt::Horizontal).toString(), QString());
        }
    }

    void headerRowIsTheHorizontalHeader()
    {
        OutputModel output(TextCollator("en_US"), u'.');
        ResultsTableModel model(output.table());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        output.ensureData();
        fill(*output.Data());
        model.rebuild([&] { output.SeradData(-1, true); });
        QCOMPARE(resets.count(), 1);

        QCOMPARE(model.rowCount(), 3);
        const QStringList headers { "Type", "MR (Minimal Ratio)",
            "Freq. in the ref. text (out of 110 tokens)", "Freq. in the subtext (out of 10 tokens)",
            "Lower confidence limit", "Upper confidence limit" };
        for (int column = 0; column < 6; ++column)
            QCOMPARE(model.headerData(column, Qt::Horizontal).toString(), headers[column]);
        const QStringList first { "B", "2", "2", "8", "0", "4" };
        for (int column = 0; column < 6; ++column)
            QCOMPARE(model.data(model.index(0, column)).toString(), first[column]);
        QCOMPARE(model.data(model.index(2, 0)).toString(), QStringLiteral("C"));
        QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsSelectable);
        // Only display text is offered: an editor asking for the edit value gets nothing.
        QVERIFY(!model.data(model.index(0, 0), Qt::EditRole).isValid());
        // Row 3 is the first one past the end of the three rows.
        QVERIFY(!model.data(model.index(3, 0)).isValid());

        // An emptied list leaves the header row alone, with the totals still in it.
        output.Data()->Data.clear();
        model.rebuild([&] { output.SeradData(0, false); });
        // Zero rows here, against the single blank row of the designed table.
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), headers[2]);
        QCOMPARE(resets.count(), 2);
    }

    void resetEndsWhenTheRebuildFails()
    {
        OutputModel output(TextCollator("en_US"), u'.');
        ResultsTableModel model(output.table());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        bool thrown = false;
        try {
            // The exception has to pass through rebuild() to the caller, yet the reset it began
            // must be ended, or attached views would wait for good.
            model.rebuild([&] { output.load("/nonexistent/orvalis/results.txt", -1, true); });
        } catch (const std::exception&) {
            thrown = true;
        }
        QVERIFY(thrown);
        QCOMPARE(resets.count(), 1);
        QCOMPARE(model.rowCount(), 1); // the table as designed
    }
};

} // namespace orvalis

// Starts a QCoreApplication only, so no display or platform plugin is needed.
QTEST_GUILESS_MAIN(orvalis::ResultsTableModelTest)
#include "resultstablemodel_test.moc"
