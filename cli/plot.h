// --plot: the results table drawn as a plot, beside the usual output.
#pragma once

#include <optional>
#include <string>

#include "results/resultslist.h"

namespace orvalis::cli {

struct PlotRequest
{
    std::string file; // .png or .svg
    std::string kind = "interval"; // or "scatter"
    std::optional<int> top; // rows of the interval plot, labelled points of the scatter
};

/// How the table is shown; the level and correction of the run come with the results.
struct PlotContext
{
    char16_t decimalSeparator = u'.';
    int sortKey = 1;
    bool descending = true;
    std::u16string counted; // the attribute of a tagged corpus, for the titles
};

/// A usage error in the request (checked before the run), or empty when it can be drawn.
std::string checkPlotRequest(const PlotRequest& request);

/// Draws the plot of `results` into the file. Starts Qt (headless) for the drawing. Throws on failure.
void writePlot(const PlotRequest& request, const Results& results, const PlotContext& context);

} // namespace orvalis::cli
