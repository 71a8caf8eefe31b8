// Loads any bytes as a results file and makes both plots of it: labels, scales and extreme values
// (MR of 10^300, counts beyond the totals, long and hostile word types) stay within bounds.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "analysis/base/error.h"
#include "fuzz/scratch.h"
#include "plot/geometry.h"
#include "plot/plotmodel.h"
#include "results/resultsfile.h"

using namespace orvalis;

namespace {

// A text counts as drawable when `drawableText` leaves it unchanged, so the plot makers must
// already have put their labels through the same cleaning.
bool drawable(std::u16string_view text)
{
    return plot::drawableText(text) == text;
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fuzz::ScratchFile file("plotmodel-fuzz");
    if (size < 1)
        return 0;
    const size_t top = data[0] * 5u; // up to 1275: beyond what the interval plot takes
    file.write(data + 1, size - 1);
    Results results;
    // A refused file does not end the run: whatever `results` holds after the `Error` is still
    // plotted. An odd first byte reads the file with a decimal comma, so byte 201 gives `top` 1005
    // and a comma here and in `texts`.
    try {
        loadResultsFile(file.path(), results, data[0] % 2 ? u',' : u'.');
    } catch (const Error&) {
    }

    plot::PlotTexts texts;
    texts.decimalSeparator = data[0] % 2 ? u',' : u'.';
    const plot::IntervalPlot interval = plot::makeIntervalPlot(results, top, texts);
    check(interval.rows.size() <= plot::kMaxIntervalRows);
    for (const plot::IntervalRow& row : interval.rows) {
        check(row.label.size() <= plot::kLabelLength + 1 && drawable(row.label));
        check(row.mr.size() <= 40 && row.mr.find(u'\0') == std::u16string::npos);
    }
    for (double tick : { interval.axis.lowest(), interval.axis.highest() })
        check(!std::isnan(tick));

    const plot::ScatterPlot scatter = plot::makeScatterPlot(results, top, texts);
    std::vector<std::pair<double, double>> sizes;
    for (const std::u16string& label : scatter.labels) {
        check(label.size() <= plot::kLabelLength + 1 && drawable(label));
        // One size per label, in the order of `scatter.labels`, in place of measuring a font: a
        // label of 10 code units is 74 wide and 14 high.
        sizes.emplace_back(7.0 * static_cast<double>(label.size()) + 4, 14);
    }
    const plot::ScatterGeometry geometry(scatter, plot::Rect { 60, 40, 1000, 700 }, sizes);
    // A label may be left without a place; one that has a place must lie inside the same rectangle
    // the geometry was given.
    for (const auto& placed : geometry.labels())
        check(!placed || plot::Rect { 60, 40, 1000, 700 }.contains(placed->box));
    for (size_t row = 0; row < std::min<size_t>(results.Data.count(), 50); ++row)
        (void)plot::describeRow(results, row, texts.decimalSeparator);
    return 0;
}
