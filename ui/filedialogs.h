// The file dialogs of the windows, behind an interface so that tests can answer them.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace orvalis {

class FileDialogs
{
public:
    virtual ~FileDialogs() = default;
    /// The main window's input files: several existing files. Empty when cancelled.
    virtual QStringList openFiles(QWidget* parent) = 0;
    /// The Output window's Save: the name as typed or chosen; replacing a file is not asked about.
    /// Empty when cancelled.
    virtual QString saveFile(QWidget* parent) = 0;
    /// Save with a name to start from (in the folder of the last dialog); by default saveFile.
    virtual QString saveFileNamed(QWidget* parent, const QString& suggested);
    /// The Output window's Load: the name as typed or chosen, existing or not. Empty when cancelled.
    virtual QString openFile(QWidget* parent) = 0;
    /// The Output window's Export: a name ending in .csv or .xlsx (the chosen filter's ending added to a
    /// name that has neither). Empty when cancelled, and by default.
    virtual QString exportFile(QWidget* parent);
    /// The Plot window's Save…: a name ending in .png or .svg (the chosen filter's ending added to a name
    /// that has neither). Empty when cancelled, and by default.
    virtual QString savePlotFile(QWidget* parent);
    /// The main window's "Batch output file…": a name to write, starting at `current`. Empty when
    /// cancelled, and by default.
    virtual QString batchOutputFile(QWidget* parent, const QString& current);
    /// The Output window's "Stop list…": an existing text file. Empty when cancelled, and by default.
    virtual QString stopListFile(QWidget* parent);
    /// The main window's "Count to frequency list…": a name to write (".tsv" added to a name without an
    /// extension). Empty when cancelled, and by default.
    virtual QString frequencyListFile(QWidget* parent);
};

/// `name` as an export file: with ".xlsx" (`excel`) or ".csv" appended when it ends in neither.
QString exportName(QString name, bool excel);

/// The toolkit's dialogs.
class QtFileDialogs : public FileDialogs
{
public:
    QStringList openFiles(QWidget* parent) override;
    QString saveFile(QWidget* parent) override;
    QString saveFileNamed(QWidget* parent, const QString& suggested) override;
    QString openFile(QWidget* parent) override;
    QString exportFile(QWidget* parent) override;
    QString savePlotFile(QWidget* parent) override;
    QString batchOutputFile(QWidget* parent, const QString& current) override;
    QString stopListFile(QWidget* parent) override;
    QString frequencyListFile(QWidget* parent) override;

private:
    // Each dialog starts in the folder the previous one ended in.
    QString folder_;
};

} // namespace orvalis
