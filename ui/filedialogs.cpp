#include "filedialogs.h"

#include <functional>

#include <QFileDialog>

namespace orvalis {

namespace {

QStringList runDialog(QWidget* parent, const QString& title, QFileDialog::AcceptMode accept,
    QFileDialog::FileMode mode, QFileDialog::Options options, QString& folder,
    const std::function<void(QFileDialog&)>& setUp = {})
{
    QFileDialog dialog(parent, title, folder);
    dialog.setAcceptMode(accept);
    dialog.setFileMode(mode);
    dialog.setOptions(options);
    dialog.setSizeGripEnabled(true);
    if (setUp)
        setUp(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    folder = dialog.directory().absolutePath();
    return dialog.selectedFiles();
}

} // namespace

QStringList QtFileDialogs::openFiles(QWidget* parent)
{
    return runDialog(parent, QStringLiteral("Load text input files (UTF-8)"), QFileDialog::AcceptOpen,
        QFileDialog::ExistingFiles, {}, folder_);
}

QString QtFileDialogs::saveFile(QWidget* parent)
{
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

QString QtFileDialogs::savePlotFile(QWidget* parent)
{
    // The filter's extension is added to a name typed without one.
    const QStringList files = runDialog(parent, QStringLiteral("Save the plot"), QFileDialog::AcceptSave,
        QFileDialog::AnyFile, {}, folder_, [](QFileDialog& dialog) {
            dialog.setNameFilters(
                { QStringLiteral("PNG image (*.png)"), QStringLiteral("SVG drawing (*.svg)") });
            dialog.setDefaultSuffix(QStringLiteral("png"));
            QObject::connect(
                &dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
                    dialog.setDefaultSuffix(filter.contains(QLatin1String("svg")) ? QStringLiteral("svg")
                                                                                  : QStringLiteral("png"));
                });
        });
    return files.isEmpty() ? QString() : files.first();
}

} // namespace orvalis
