// The two plots of a results table, apart from any drawing: which rows they show, where, on which
// scales, and their texts. The interval plot shows the first rows of the table, each count against the
// confidence interval that chance allows; the scatter shows every word type by its frequency per
// million in the reference text and in the subtext.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plot/scale.h"
#include "results/resultslist.h"

// The confidence level and the correction of the run come with the results (their significance).

namespace orvalis::plot {

enum class Kind { Interval, Scatter, Dispersion };

/// Where the count in the subtext lies against its interval: above it (MR above 1), inside or on a
/// limit (MR 1), or below it (MR below 1).
enum class Side { Above, Inside, Below };
Side sideOf(const TDatova& row);

/// What the plots say beside the rows.
struct PlotTexts
{
    char16_t decimalSeparator = u'.';
    /// The order of the table, as the Output window names it ("MR (Minimal Ratio), descending").
    std::u16string order;
    /// What the word types are of a tagged corpus ("lemma"); empty for words.
    std::u16string counted;
};

/// The order of the table as the Output window's sort box names it: "MR (Minimal Ratio), descending";
/// the order by type has no direction.
std::u16string orderText(int sortKey, bool descending);

/// The most rows an interval plot shows.
inline constexpr size_t kMaxIntervalRows = 1000;

/// The longest label drawn whole; a longer word type is cut there and ends in an ellipsis (its tool
/// tip holds it whole).
inline constexpr size_t kLabelLength = 60;

/// The text as a drawing (and the XML of an SVG) can hold it: C0 controls but tab, LF and CR, U+FFFE,
/// U+FFFF and lone surrogates become U+FFFD.
std::u16string drawableText(std::u16string_view text);

/// A word type as a plot labels it: drawable, cut to `kLabelLength` code units with an ellipsis.
std::u16string plotLabel(std::u16string_view type);

struct IntervalRow
{
    size_t row = 0; // in the results list
    std::u16string label; // the word type as `plotLabel` writes it
    TDatova data;
    Side side = Side::Inside;
    std::u16string mr; // MR as written at the end of the row
};

struct IntervalPlot
{
    std::u16string title;
    std::u16string subtitle; // the totals and the level
    std::vector<IntervalRow> rows; // top to bottom
    Scale axis; // counts
    std::u16string axisTitle;
};

/// The first `top` rows of the results list in its order, at most `kMaxIntervalRows`.
IntervalPlot makeIntervalPlot(const Results& results, size_t top, const PlotTexts& texts);

struct ScatterPoint
{
    double x = 0; // per million in the reference text (outside the explored text)
    double y = 0; // per million in the subtext
    Side side = Side::Inside;
};

struct ScatterPlot
{
    std::u16string title;
    std::u16string subtitle;
    /// One point per results row, in the list's order; empty when the totals leave the frequencies
    /// per million undefined (no tokens in the subtext or in the rest of the reference text).
    std::vector<ScatterPoint> points;
    std::vector<std::u16string> labels; // the first rows' word types (`plotLabel`), beside their points
    Scale xAxis, yAxis;
    std::u16string xTitle, yTitle;
};

/// Every row of the results list; the first `labelled` rows carry their word type.
ScatterPlot makeScatterPlot(const Results& results, size_t labelled, const PlotTexts& texts);

/// MR in a short form for a plot: three significant digits, with an exponent from 10^15.
std::u16string shortNumber(double value, char16_t decimalSeparator);

/// The values of one row, line by line, for a tool tip.
std::u16string describeRow(const Results& results, size_t row, char16_t decimalSeparator);

/// The legend texts of the three sides.
std::u16string sideText(Side side);

} // namespace orvalis::plot
