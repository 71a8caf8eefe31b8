// The worked example of the window tests: a reference corpus and two texts to explore in a temporary
// folder, a run of it through the main window, and helpers to read the memos and the results list.
#pragma once

#include <QCheckBox>
#include <QDir>
#include <QObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <string>

#include "analysis/base/messages.h"
#include "tests/ui/program.h"
#include "ui/OVL.h"
#include "ui/Vysledkova.h"

namespace orvalis {

inline QStringList memoLines(const QPlainTextEdit* memo)
{
    QStringList lines;
    for (const std::u16string& line : TOrvalis::linesOf(memo))
        lines << QString::fromStdU16String(line);
    return lines;
}

inline const QString kUseLoadButton = QString::fromStdU16String(msg::kUseLoadButton);
inline const QString kNoData = QString::fromStdU16String(msg::kNoData);
inline const QString kLevelAbc = QString::fromStdU16String(msg::kLevelNotNumber) + QStringLiteral("abc");

/// The text at the end of a batch run that writes into `folder`.
inline QString doneIn(const QString& folder)
{
    return QStringLiteral("Done! The result is to be found \"%1/BatchKeywordsOutput.txt\".").arg(folder);
}

/// The rows of the results list, for comparing before and after.
inline QStringList listRows(TVysledek* output)
{
    QStringList rows;
    const Results& results = *output->Data();
    rows << QStringLiteral("%1 %2").arg(results.D).arg(results.Subd);
    for (const auto& r : results.Data.rows())
        rows << QStringLiteral("%1 %2 %3 %4 %5 %6")
                    .arg(QString::fromStdU16String(std::u16string(results.Data.textOf(r))))
                    .arg(r.data.LPR)
                    .arg(r.data.F)
                    .arg(r.data.FSub)
                    .arg(r.data.LCL)
                    .arg(r.data.UCL);
    return rows;
}

/// The base of a window test over the worked example; the test's initTestCase calls setUpExample.
class ExampleTest : public QObject
{
protected:
    QTemporaryDir dir_;
    QString reference_; // A x 50, B x 2, C x 48
    QString explore_; // B x 8, A x 2
    QString explore2_; // C x 6, A x 4
    QString oneType_;

    QString path(const QString& name) const { return dir_.filePath(name); }

    void setUpExample()
    {
        QVERIFY(dir_.isValid());
        reference_ = path("reference.txt");
        explore_ = path("explore.txt");
        explore2_ = path("explore2.txt");
        oneType_ = path("one.txt");
        writeFile(reference_, repeated("A", 50) + repeated("B", 2) + repeated("C", 48));
        writeFile(explore_, repeated("B", 8) + repeated("A", 2));
        writeFile(explore2_, repeated("C", 6) + repeated("A", 4));
        writeFile(oneType_, repeated("A", 5));
        QDir().mkpath(QStringLiteral(ORVALIS_UI_RENDER_DIR));
    }

    /// Loads the worked example into the memos (explore2.txt explored too with `secondText`) and runs it
    /// with positive keywords only off.
    void runExample(Program& program, bool secondText = false)
    {
        program.dialogs.files
            = { secondText ? QStringList { explore_, explore2_ } : QStringList { explore_ }, { reference_ } };
        program.main->Nacti->click();
        program.main->Nacti2->click();
        program.main->ChPosOnly->setChecked(false);
        program.main->Jed->click();
    }
};

} // namespace orvalis
