// --plot: the results table drawn as a plot, beside the usual output.
#pragma once

#include <optional>
#include <string>

#include "analysis/files/namelist.h"
#include "analysis/kwic/kwicdispersion.h"
#include "results/resultslist.h"

namespace orvalis::cli {

struct PlotRequest
{
    std::string file; // .png or .svg
    std::string kind = "interval"; // or "scatter"; "dispersion" for the hits of kwic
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

/// The hits of a keyword-in-context search that `kwic` draws: where they lie in which files.
struct DispersionData
{
    const NameList& names; // cleaned
    const KwicDispersion& dispersion;
    std::u16string_view wordType;
};

/// Draws the dispersion plot of the hits into the file (at most `plot::kMaxDispersionFileStrips`
/// files, the first in list order). Starts Qt (headless) for the drawing. Throws on failure.
void writeDispersionPlot(const PlotRequest& request, const DispersionData& data);

} // namespace orvalis::cli
