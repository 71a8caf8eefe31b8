// The drawing of --plot as a module of its own, loaded only when a plot is asked for: the other runs of
// orvalis-cli then start without loading and relocating Qt and the libraries it brings.
#pragma once

#include <string>

#include "cli/plot.h"

namespace orvalis::cli {

/// The module's file name. It lies beside the program in a build tree, and in the folder
/// ORVALIS_PLOT_MODULE_DIR relative to the program's when installed.
inline constexpr char kPlotModuleName[] = "orvalis-cli-plot.so";

/// The plot of `results` as the bytes of its file (PNG or SVG by the file's extension, which
/// `checkPlotRequest` accepted). Starts Qt (headless) for the drawing. Throws on failure. In the module.
std::string renderPlot(const PlotRequest& request, const Results& results, const PlotContext& context);
/// The dispersion plot of the hits of a keyword-in-context search, likewise.
std::string renderDispersionPlot(const PlotRequest& request, const DispersionData& data);

/// What the module exports under the name `kPlotModuleEntry`: `checkPlotRequest`, and `renderPlot` and
/// `renderDispersionPlot`, which hand their failures back as `error` instead of throwing them across the
/// module's edge.
struct PlotModule
{
    std::string (*check)(const PlotRequest& request);
    std::string (*render)(
        const PlotRequest& request, const Results& results, const PlotContext& context, std::string& error);
    std::string (*renderDispersion)(
        const PlotRequest& request, const DispersionData& data, std::string& error);
};
inline constexpr char kPlotModuleEntry[] = "orvalis_cli_plot_module";

} // namespace orvalis::cli
