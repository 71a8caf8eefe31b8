// The three windows as the program creates them, with their dialogs and boxes answered by the test,
// and helpers to read and drive them; shared by the GUI tests.
#pragma once

#include <QAbstractItemModel>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QTableView>
#include <QThread>
#include <QtTest>

#include <functional>
#include <memory>

#include "ui/INFO.h"
#include "ui/OVL.h"
#include "ui/Vysledkova.h"
#include "ui/filedialogs.h"
#include "ui/prompts.h"
#include "ui/regional.h"

namespace orvalis {

/// Answers the dialogs from queues; an empty queue is a cancelled dialog.
class FakeDialogs : public FileDialogs
{
public:
    QStringList openFiles(QWidget*) override
    {
        ++openFilesCalls;
        return files.isEmpty() ? QStringList() : files.takeFirst();
    }
    QString saveFile(QWidget*) override { return saves.isEmpty() ? QString() : saves.takeFirst(); }
    QString saveFileNamed(QWidget* parent, const QString& suggested) override
    {
        suggestions << suggested;
        return saveFile(parent);
    }
    QString openFile(QWidget*) override
    {
        ++openFileCalls;
        return opens.isEmpty() ? QString() : opens.takeFirst();
    }
    QString exportFile(QWidget*) override { return exports.isEmpty() ? QString() : exports.takeFirst(); }
    QString savePlotFile(QWidget*) override { return plots.isEmpty() ? QString() : plots.takeFirst(); }
    QString batchOutputFile(QWidget*, const QString&) override
    {
        return batchFiles.isEmpty() ? QString() : batchFiles.takeFirst();
    }

    QString stopListFile(QWidget*) override
    {
        return stopLists.isEmpty() ? QString() : stopLists.takeFirst();
    }
    QString frequencyListFile(QWidget*) override
    {
        return frequencyLists.isEmpty() ? QString() : frequencyLists.takeFirst();
    }

    QList<QStringList> files;
    QStringList stopLists;
    QStringList frequencyLists;
    QStringList saves;
    QStringList exports;
    QStringList plots;
    QStringList opens;
    QStringList batchFiles;
    QStringList suggestions; // the names saveFileNamed started from
    int openFilesCalls = 0;
    int openFileCalls = 0;
};

/// Records the texts in place of the message boxes.
class RecordingPrompts : public Prompts
{
public:
    void message(QWidget*, const QString& text) override
    {
        noteThread();
        messages << text;
        if (onMessage)
            onMessage(text);
    }
    void error(QWidget*, const QString& text) override
    {
        noteThread();
        errors << text;
    }

    Answer question(QWidget*, const QString& text) override
    {
        noteThread();
        questions << text;
        return answers.isEmpty() ? Answer::No : answers.takeFirst();
    }

    QStringList messages;
    QStringList errors;
    QStringList questions;
    QList<Answer> answers; // of the questions in turn; No when none is left
    std::function<void(const QString&)> onMessage; // runs while the box would be shown
    bool offGuiThread = false; // a box was asked for from another thread

private:
    void noteThread()
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            offGuiThread = true;
    }
};

/// The three windows as the program creates them, with the dialogs and boxes answered by the test.
struct Program
{
    explicit Program(const QString& batchFolder = QString())
    {
        regional.collationLocale = "en_US";
        regional.batchOutputFolder = QFile::encodeName(batchFolder).toStdString();
        main = std::make_unique<TOrvalis>(dialogs, prompts, regional);
        output = new TVysledek(dialogs, prompts, regional, main.get());
        info = new TfrmInfo(main.get());
        main->attach(*output, *info);
        main->show();
    }

    FakeDialogs dialogs;
    RecordingPrompts prompts;
    Regional regional;
    std::unique_ptr<TOrvalis> main;
    TVysledek* output;
    TfrmInfo* info;
};

inline QStringList headers(const TVysledek* output)
{
    QStringList texts;
    const QAbstractItemModel* model = output->Tabulka->model();
    for (int column = 0; column < model->columnCount(); ++column)
        if (!output->Tabulka->isColumnHidden(column)) // what is shown
            texts << model->headerData(column, Qt::Horizontal).toString();
    return texts;
}

inline QStringList row(const TVysledek* output, int r)
{
    QStringList texts;
    const QAbstractItemModel* model = output->Tabulka->model();
    for (int column = 0; column < model->columnCount(); ++column)
        if (!output->Tabulka->isColumnHidden(column))
            texts << model->index(r, column).data().toString();
    return texts;
}

/// Column 0 of the table, top to bottom.
inline QString types(const TVysledek* output)
{
    QStringList texts;
    const QAbstractItemModel* model = output->Tabulka->model();
    for (int r = 0; r < model->rowCount(); ++r)
        texts << model->index(r, 0).data().toString();
    return texts.join(QLatin1Char(' '));
}

inline void chooseSortKey(TVysledek* output, int key)
{
    output->ComboSort->setCurrentIndex(key);
    emit output->ComboSort->activated(key);
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QByteArray repeated(const char* word, int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += QByteArray(word) + ' ';
    return text;
}

} // namespace orvalis
