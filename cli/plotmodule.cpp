// The entry of the drawing module. The module renders; the program writes the file, so that the module
// needs nothing of the analysis beyond what the drawing reads.
#include "cli/plotmodule.h"

#include <exception>

namespace orvalis::cli {
namespace {

std::string render(
    const PlotRequest& request, const Results& results, const PlotContext& context, std::string& error)
{
    try {
        return renderPlot(request, results, context);
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "--plot: the plot could not be drawn";
    }
    return {};
}

const PlotModule kModule { checkPlotRequest, render };

} // namespace
} // namespace orvalis::cli

extern "C" __attribute__((visibility("default"))) const orvalis::cli::PlotModule* orvalis_cli_plot_module()
{
    return &orvalis::cli::kModule;
}
