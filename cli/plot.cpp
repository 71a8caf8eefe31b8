#include "cli/plotmodule.h"

#include <cstdio>
#include <cstdlib>

#include <QGuiApplication>

#include "plot/plotfile.h"
#include "plot/plotmodel.h"

namespace orvalis::cli {

std::string checkPlotRequest(const PlotRequest& request)
{
    if (!plot::imageFormatOf(request.file))
        return "--plot: the file name must end in .png or .svg: " + request.file;
    return {};
}

namespace {

int qtArgc = 1;
char qtName[] = "orvalis-cli";
char* qtArgv[] = { qtName, nullptr };

/// Sets up what the GUI application that drawing needs takes.
void prepareQt()
{
    // Drawing needs a GUI application but no screen: unless told otherwise, Qt draws off screen, so
    // that the same call works on a desktop, over ssh and in a build job.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt's notes about the session (no runtime folder, and the like) are no concern of a drawing.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
}

} // namespace

std::string renderPlot(const PlotRequest& request, const Results& results, const PlotContext& context)
{
    prepareQt();
    QGuiApplication app(qtArgc, qtArgv);
    plot::PlotTexts texts;
    texts.decimalSeparator = context.decimalSeparator;
    texts.order = plot::orderText(context.sortKey, context.descending);
    texts.counted = context.counted;
    plot::Figure figure;
    if (request.kind == "scatter") {
        figure.kind = plot::Kind::Scatter;
        figure.scatter = plot::makeScatterPlot(results, static_cast<size_t>(request.top.value_or(20)), texts);
    } else {
        figure.interval
            = plot::makeIntervalPlot(results, static_cast<size_t>(request.top.value_or(30)), texts);
    }
    return plot::renderFigure(figure, *plot::imageFormatOf(request.file));
}

std::string renderDispersionPlot(const PlotRequest& request, const DispersionData& data)
{
    prepareQt();
    QGuiApplication app(qtArgc, qtArgv);
    plot::Figure figure;
    figure.kind = plot::Kind::Dispersion;
    figure.dispersion = plot::makeDispersionPlot(
        data.names, data.dispersion, data.wordType, plot::kMaxDispersionFileStrips);
    return plot::renderFigure(figure, *plot::imageFormatOf(request.file));
}

} // namespace orvalis::cli
