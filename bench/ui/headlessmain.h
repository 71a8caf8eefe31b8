// The entry of the window benchmarks, a headless QApplication around Google Benchmark, and the
// dialogs and prompts they run the windows with: none ever waits for a user.
#pragma once

#include <cstdio>

#include <QApplication>
#include <QStringList>
#include <benchmark/benchmark.h>

#include "ui/filedialogs.h"
#include "ui/prompts.h"

namespace orvalis {

/// Chooses no file.
class NoDialogs : public FileDialogs
{
public:
    QStringList openFiles(QWidget*) override { return {}; }
    QString saveFile(QWidget*) override { return {}; }
    QString openFile(QWidget*) override { return {}; }
};

/// Passes messages by; an error ends the benchmark, whose figures would mean nothing.
class NoPrompts : public Prompts
{
public:
    void message(QWidget*, const QString&) override { }
    void error(QWidget*, const QString& text) override { qFatal("%s", qPrintable(text)); }
};

inline int runHeadlessBenchmarks(int argc, char** argv)
{
    // Headless unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The headless platform's notes on window features it lacks would only clutter the table.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtWarningMsg && type != QtDebugMsg && type != QtInfoMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace orvalis
