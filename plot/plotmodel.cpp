/*
 * Turns a results list into what the plots show: titles, labels, values and axis scales, with no
 * pixels yet. The two make functions walk the rows, collect the extremes in a Range and build the
 * axes from it once the rows are through. Rows keep the table's order, so a place in a plot is
 * also the row number that describeRow takes. Word types become labels through plotLabel, which
 * shortens them and replaces what XML cannot hold.
 */
#include "plot/plotmodel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "analysis/statistics/correction.h"
#include "analysis/text/numformat.h"
#include "results/measures.h"
#include "results/sortkeys.h"
#include "results/xmltext.h"

namespace orvalis::plot {

namespace {

// Widens byte by byte, which is right only for ASCII; the callers pass plain number texts.
std::u16string ascii(std::string_view text)
{
    return std::u16string(text.begin(), text.end());
}

std::u16string count(Count value)
{
    return formatCount(value);
}

/// The totals, and the level and correction of the run where the results came from one (a loaded
/// results file does not tell them).
std::u16string subtitle(const Results& results, const PlotTexts& texts)
{
    std::u16string s = u"Reference text: " + count(results.D) + u" tokens (subtext included); subtext: "
        + count(results.Subd) + u" tokens";
    const Significance& sig = results.significance;
    if (sig.level > 0)
        s += u"; confidence level " + formatGeneral(sig.level, texts.decimalSeparator) + u" %";
    if (sig.level > 0 && sig.correction != Correction::None) {
        s += u", " + std::u16string(correctionName(sig.correction)) + u" correction for "
            + ascii(std::to_string(sig.comparisons)) + u" word types (tail probability "
            + shortNumber(sig.alpha, texts.decimalSeparator) + u")";
    }
    return s;
}

std::u16string wordTypes(size_t n, const PlotTexts& texts)
{
    return (n == 1 ? u" word type" : u" word types")
        + (texts.counted.empty() ? u"" : u" by " + texts.counted);
}

std::u16string ordered(const PlotTexts& texts)
{
    return texts.order.empty() ? std::u16string() : u" (table sorted by " + texts.order + u")";
}

/// Lowest positive value, highest value and whether a zero occurs, over the values given one by one.
struct Range
{
    double minPositive = std::numeric_limits<double>::infinity();
    double max = 0;
    bool zero = false;

    void add(double v)
    {
        // Zero has no place on a logarithmic scale, so it raises a flag instead of lowering the
        // minimum: 0, 3 and 12 give minPositive 3, max 12 and zero true.
        if (v > 0)
            minPositive = std::min(minPositive, v);
        else
            zero = true;
        max = std::max(max, v);
    }
    Scale logarithmic() const
    {
        // Without a positive value the minimum is still infinite; 1 stands in so that the scale
        // gets a finite bound.
        return Scale::logarithmic(std::isinf(minPositive) ? 1 : minPositive, max, zero);
    }
};

} // namespace

Side sideOf(const TDatova& row)
{
    // An LPR of exactly 1 counts as inside, and so does a NaN, for which both comparisons are
    // false.
    return row.LPR > 1 ? Side::Above : row.LPR < 1 ? Side::Below : Side::Inside;
}

std::u16string orderText(int sortKey, bool descending)
{
    if (sortKey == -1)
        sortKey = MrColumn; // no key chosen sorts by MR
    const std::u16string key(sortKeyText(sortKey));
    if (key.empty() || sortKey == TypeColumn)
        return key;
    return key + (descending ? u", descending" : u", ascending");
}

std::u16string shortNumber(double value, char16_t decimalSeparator)
{
    // Infinity and NaN leave here, and zero just below, because their logarithm could not be cast
    // to int.
    if (!std::isfinite(value))
        return formatGeneral(value, decimalSeparator);
    if (value == 0)
        return u"0";
    // Three significant digits, written without an exponent up to 10^15 and with one above (10^308 has
    // 309 digits, too many for a label).
    const int magnitude = static_cast<int>(std::floor(std::log10(std::abs(value))));
    const bool large = magnitude >= 15;
    // 0.01234 has magnitude -2, so 4 decimals: 0.0123. 1234.6 has magnitude 3, and -1 is clamped
    // to 0: 1235, with its integer digits kept.
    const int decimals = std::clamp(2 - magnitude, 0, 20);
    char buffer[64];
    const auto [end, error] = large
        ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 2)
        : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (error != std::errc())
        return formatGeneral(value, decimalSeparator);
    std::string text(buffer, end);
    const size_t exponent = std::min(text.find('e'), text.size());
    // Zeros are trimmed only from a fraction, and before any exponent: 2.00 becomes 2 and 1.50e+20
    // becomes 1.5e+20, while 100 has no point and stays.
    if (text.find('.') < exponent) {
        size_t last = text.find_last_not_of('0', exponent - 1);
        if (text[last] == '.')
            --last;
        text.erase(last + 1, exponent - last - 1);
    }
    std::u16string out = ascii(text);
    // Must follow the trimming, which looks for a point.
    std::replace(out.begin(), out.end(), u'.', decimalSeparator);
    return out;
}

std::u16string drawableText(std::u16string_view text)
{
    std::u16string out(text);
    for (size_t i = 0; i < text.size(); ++i) {
        // Judged on the untouched input, not on out, so that a unit already replaced cannot change
        // the verdict on its neighbour. Replacing unit for unit keeps the length.
        if (xmlCannotHold(text, i))
            out[i] = u'\uFFFD';
    }
    return out;
}

std::u16string plotLabel(std::u16string_view type)
{
    // Counted in UTF-16 units; in a shortened label the ellipsis comes on top of this length.
    if (type.size() <= kLabelLength)
        return drawableText(type);
    size_t keep = kLabelLength;
    if (type[keep - 1] >= 0xD800 && type[keep - 1] <= 0xDBFF)
        --keep; // never half a pair
    return drawableText(type.substr(0, keep)) + u'\u2026';
}

std::u16string sideText(Side side)
{
    switch (side) {
    case Side::Above:
        return u"above the interval (MR > 1)";
    case Side::Inside:
        return u"within the interval (MR = 1)";
    case Side::Below:
        return u"below the interval (MR < 1)";
    }
    return {};
}

IntervalPlot makeIntervalPlot(const Results& results, size_t top, const PlotTexts& texts)
{
    IntervalPlot plot;
    // The title says "all" only when neither the request nor the fixed cap cuts the table.
    const size_t n = std::min({ top, kMaxIntervalRows, results.Data.count() });
    plot.title
        = (n == results.Data.count() ? u"Confidence intervals of all " + ascii(std::to_string(n))
                                     : u"Confidence intervals of the first " + ascii(std::to_string(n)))
        + wordTypes(n, texts) + ordered(texts);
    plot.subtitle = subtitle(results, texts);
    plot.axisTitle = u"Frequency in the subtext (count)";

    Range range;
    for (size_t i = 0; i < n; ++i) {
        const TDatova& d = results.Data.record(i);
        plot.rows.push_back(
            { i, plotLabel(results.Data.text(i)), d, sideOf(d), shortNumber(d.LPR, texts.decimalSeparator) });
        // Both limits and the observed count go in, so that the axis also reaches a count lying
        // outside its interval.
        for (const Count v : { d.LCL, d.UCL, d.FSub })
            range.add(static_cast<double>(v));
    }
    plot.axis = Scale::forCounts(range.minPositive, range.max, range.zero);
    return plot;
}

ScatterPlot makeScatterPlot(const Results& results, size_t labelled, const PlotTexts& texts)
{
    ScatterPlot plot;
    const size_t n = results.Data.count();
    plot.title = u"Frequency per million in the subtext and in the reference text: "
        + ascii(std::to_string(n)) + wordTypes(n, texts);
    plot.subtitle = subtitle(results, texts);
    if (labelled > 0 && n > 0) {
        const size_t shown = std::min(labelled, n);
        plot.subtitle += u"; labelled: the first " + ascii(std::to_string(shown))
            + (shown == 1 ? u" row" : u" rows") + ordered(texts);
    }
    plot.xTitle = u"Frequency in the reference text outside the subtext (per million tokens)";
    plot.yTitle = u"Frequency in the subtext (per million tokens)";

    Range xs, ys;
    plot.points.reserve(n);
    for (const ResultsList::Row& row : results.Data.rows()) {
        const Measures m = computeMeasures(row.data, results.D, results.Subd);
        // One row without a rate empties the plot instead of being skipped: points[i] must stay
        // table row i, which the labels and ScatterGeometry rely on.
        if (!m.perMillionReference || !m.perMillionExplored) {
            plot.points.clear();
            break;
        }
        plot.points.push_back({ *m.perMillionReference, *m.perMillionExplored, sideOf(row.data) });
        xs.add(*m.perMillionReference);
        ys.add(*m.perMillionExplored);
    }
    // Bounded by the points, so an emptied plot gets no labels, and ScatterGeometry can read
    // points[row] for each label.
    for (size_t row = 0; row < std::min(labelled, plot.points.size()); ++row)
        plot.labels.push_back(plotLabel(results.Data.text(row)));
    plot.xAxis = xs.logarithmic();
    plot.yAxis = ys.logarithmic();
    return plot;
}

std::u16string describeRow(const Results& results, size_t row, char16_t decimalSeparator)
{
    // The row must exist in the table. Unlike in plotLabel, the word type is given whole and
    // unreplaced; a missing rate just drops its parenthesis.
    const TDatova& d = results.Data.record(row);
    const Measures m = computeMeasures(d, results.D, results.Subd);
    auto perMillion = [&](const std::optional<double>& v) {
        return v ? u" (" + shortNumber(*v, decimalSeparator) + u" per million)" : std::u16string();
    };
    return std::u16string(results.Data.text(row)) + u"\nMR (Minimal Ratio): "
        + formatGeneral(d.LPR, decimalSeparator) + u"\nFreq. in the ref. text: " + count(d.F)
        + perMillion(m.perMillionReference) + u"\nFreq. in the subtext: " + count(d.FSub)
        + perMillion(m.perMillionExplored) + u"\nConfidence limits: " + count(d.LCL) + u" to " + count(d.UCL);
}

} // namespace orvalis::plot
