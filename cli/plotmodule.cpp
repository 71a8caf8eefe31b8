// The entry of the drawing module. The module renders; the program writes the file, so that the module
// needs nothing of the analysis beyond what the drawing reads.
#include "cli/plotmodule.h"

#include <exception>
#include <functional>

namespace orvalis::cli {
namespace {

/// The bytes that `draw` makes; its failure handed back in `error`.
std::string caught(const std::function<std::string()>& draw, std::string& error)
{
    try {
        return draw();
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "--plot: the plot could not be drawn";
    }
    return {};
}

std::string render(
    const PlotRequest& request, const Results& results, const PlotContext& context, std::string& error)
{
    return caught([&] { return renderPlot(request, results, context); }, error);
}

std::string renderDispersion(const PlotRequest& request, const DispersionData& data, std::string& error)
{
    return caught([&] { return renderDispersionPlot(request, data); }, error);
}

const PlotModule kModule { checkPlotRequest, render, renderDispersion };

} // namespace
} // namespace orvalis::cli

extern "C" __attribute__((visibility("default"))) const orvalis::cli::PlotModule* orvalis_cli_plot_module()
{
    return &orvalis::cli::kModule;
}
