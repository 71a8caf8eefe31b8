/*
 * Asks the user for file names through Qt's file dialogs. Two helpers run the common open and save
 * dialogs; they take the remembered folder by reference and change it only when a dialog is
 * accepted, so a cancelled one does not move the next. A cancelled dialog gives an empty result,
 * and callers test for that. The default answers of the base class act like a cancelled dialog,
 * except saveFileNamed, which falls back on saveFile.
 */
#include "ui/filedialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

#include "ui/filedrop.h"

#include "results/export.h"

namespace orvalis {

namespace {

// `folder` goes in as the place to start and comes out as the folder the user ended in; after a
// cancel it is unchanged.
QStringList runDialog(QWidget* parent, const QString& title, QFileDialog::AcceptMode accept,
    QFileDialog::FileMode mode, QFileDialog::Options options, QString& folder)
{
    QFileDialog dialog(parent, title, folder);
    dialog.setAcceptMode(accept);
    dialog.setFileMode(mode);
    dialog.setOptions(options);
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    folder = dialog.directory().absolutePath();
    // From the URLs, whose paths keep the bytes of a name that is not UTF-8 (where the dialog has them).
    QStringList files;
    for (const QUrl& url : dialog.selectedUrls()) {
        const std::u16string name = nameOfUrl(url);
        // A URL that yields no local name is handed on as its full text, so the choice is not
        // silently lost.
        files << (name.empty() ? url.toString() : QString::fromStdU16String(name));
    }
    return files;
}

/// A save dialog offering `filters`: the name and the filter chosen, or an empty name when cancelled.
std::pair<QString, QString> runSaveDialog(
    QWidget* parent, const QString& title, const QStringList& filters, QString& folder)
{
    QFileDialog dialog(parent, title, folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.setSizeGripEnabled(true);
    // An accepted dialog without a file counts as cancelled, as first() below needs a list that is
    // not empty.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    folder = dialog.directory().absolutePath();
    // The filter comes back as the text it was offered with, so callers find out which one was
    // chosen by comparing it with their own strings.
    return { dialog.selectedFiles().first(), dialog.selectedNameFilter() };
}

} // namespace

QString FileDialogs::exportFile(QWidget*)
{
    return {};
}

QString FileDialogs::saveFileNamed(QWidget* parent, const QString&)
{
    // The suggestion is dropped here; a class that can offer it overrides this method.
    return saveFile(parent);
}

QString QtFileDialogs::saveFileNamed(QWidget* parent, const QString& suggested)
{
    QFileDialog dialog(parent, QString(), folder_);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setSizeGripEnabled(true);
    dialog.selectFile(suggested);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    folder_ = dialog.directory().absolutePath();
    return dialog.selectedFiles().first();
}

QString FileDialogs::batchOutputFile(QWidget*, const QString&)
{
    return {};
}

QString QtFileDialogs::batchOutputFile(QWidget* parent, const QString& current)
{
    // Starts from the present batch file and neither reads nor changes folder_, so this choice
    // does not move the other dialogs.
    QFileDialog dialog(parent, QStringLiteral("Batch output file"), current);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({ QStringLiteral("Text files (*.txt)"), QStringLiteral("All files (*)") });
    // Added by the dialog to a name without an extension: "out" becomes "out.txt", while "out.csv"
    // stays.
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

QString FileDialogs::stopListFile(QWidget*)
{
    return {};
}

QString QtFileDialogs::stopListFile(QWidget* parent)
{
    QFileDialog dialog(parent, QStringLiteral("Stop list (UTF-8, one word type per line)"), folder_);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Unlike in openFile, the dialog itself turns down a name that names no file.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({ QStringLiteral("Text files (*.txt)"), QStringLiteral("All files (*)") });
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    folder_ = dialog.directory().absolutePath();
    return dialog.selectedFiles().first();
}

QString FileDialogs::frequencyListFile(QWidget*)
{
    return {};
}

QString QtFileDialogs::frequencyListFile(QWidget* parent)
{
    const auto [name, filter] = runSaveDialog(parent, QStringLiteral("Count to frequency list"),
        { QStringLiteral("Frequency lists (*.tsv)"), QStringLiteral("All files (*)") }, folder_);
    // Any extension is kept, whichever filter is chosen: "counts" becomes "counts.tsv", but
    // "counts.txt" stays. An empty name is returned as it is, so that a cancel does not turn into
    // a file called ".tsv".
    if (name.isEmpty() || !QFileInfo(name).suffix().isEmpty())
        return name;
    return name + QStringLiteral(".tsv");
}

QString exportName(QString name, bool excel)
{
    // The test is for a known export ending, not for any extension: "report.v2" with `excel`
    // becomes "report.v2.xlsx". An empty name stays empty, so a cancel can still be told.
    if (!name.isEmpty() && !exportKindOf(std::filesystem::path(name.toStdU16String())))
        name += excel ? QStringLiteral(".xlsx") : QStringLiteral(".csv");
    return name;
}

QStringList QtFileDialogs::openFiles(QWidget* parent)
{
    return runDialog(parent, QStringLiteral("Load text input files (UTF-8)"), QFileDialog::AcceptOpen,
        QFileDialog::ExistingFiles, {}, folder_);
}

QString QtFileDialogs::saveFile(QWidget* parent)
{
    // With DontConfirmOverwrite the dialog accepts the name of an existing file without a
    // question.
    const QStringList files = runDialog(parent, QString(), QFileDialog::AcceptSave, QFileDialog::AnyFile,
        QFileDialog::DontConfirmOverwrite, folder_);
    return files.isEmpty() ? QString() : files.first();
}

QString QtFileDialogs::openFile(QWidget* parent)
{
    // AnyFile: a name that names no file is handed on, and Load reports it.
    const QStringList files
        = runDialog(parent, QString(), QFileDialog::AcceptOpen, QFileDialog::AnyFile, {}, folder_);
    return files.isEmpty() ? QString() : files.first();
}

QString QtFileDialogs::exportFile(QWidget* parent)
{
    const QString csv = QStringLiteral("CSV (*.csv)"), excel = QStringLiteral("Excel workbook (*.xlsx)");
    const auto [name, filter] = runSaveDialog(parent, QStringLiteral("Export"), { csv, excel }, folder_);
    // The filter matters only for a name without an export ending: "data.csv" stays CSV even with
    // the Excel filter chosen.
    return name.isEmpty() ? QString() : exportName(name, filter == excel);
}

QString FileDialogs::savePlotFile(QWidget*)
{
    return {};
}

QString QtFileDialogs::savePlotFile(QWidget* parent)
{
    const QString png = QStringLiteral("PNG image (*.png)"), svg = QStringLiteral("SVG drawing (*.svg)");
    // Not const, unlike in exportFile, because the ending is added to `name` in place. The ending
    // typed wins over the filter: "plot.SVG" is kept with the PNG filter chosen.
    auto [name, filter] = runSaveDialog(parent, QStringLiteral("Save the plot"), { png, svg }, folder_);
    // A name with neither ending gets the chosen filter's.
    if (!name.isEmpty() && !name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)
        && !name.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive))
        name += filter == svg ? QStringLiteral(".svg") : QStringLiteral(".png");
    return name;
}

} // namespace orvalis
