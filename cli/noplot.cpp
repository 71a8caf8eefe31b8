// A build without Qt: the plot options are there, and say that this build cannot draw.
#include "cli/plot.h"

namespace orvalis::cli {

std::string checkPlotRequest(const PlotRequest&)
{
    return "--plot: this orvalis-cli was built without Qt and draws no plots";
}

void writePlot(const PlotRequest&, const Results&, const PlotContext&) { }

void writeDispersionPlot(const PlotRequest&, const DispersionData&) { }

} // namespace orvalis::cli
