// The dispersion plot of a word type, apart from any drawing: one strip per explored file, in the order
// of the name list, with a tick for each hit at its place in the file (its token index over the file's
// tokens), the file's name and its hits beside the strip.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/files/namelist.h"
#include "analysis/kwic/kwicdispersion.h"
#include "plot/scale.h"

namespace orvalis::plot {

/// The most strips that a plot file draws: past them, the first files in list order, and the subtitle
/// says how many there are.
inline constexpr size_t kMaxDispersionFileStrips = 500;
/// The most strips that the window draws (it scrolls).
inline constexpr size_t kMaxDispersionScreenStrips = 100000;

struct DispersionStrip
{
    size_t file = 0; // in the name list
    std::u16string label; // the file's name without its folder, as `plotLabel` writes it
    std::u16string count; // its hits, as written beside the strip
    uint64_t hits = 0;
    uint64_t tokens = 0;
    bool searched = false;
    std::vector<double> ticks; // the places of its hits, from 0 to below 1, rising
};

struct DispersionPlot
{
    std::u16string title;
    std::u16string subtitle; // the hits and files, and what a tick's place means
    std::vector<DispersionStrip> strips; // top to bottom, in the order of the name list
    size_t files = 0; // the explored files, also those past the strips drawn
    Scale axis; // the place in the file, 0 to 1
    std::u16string axisTitle;
};

/// The plot of the hits of `wordType` in the files of the cleaned name list `names`, as `dispersion`
/// places them; at most `maxStrips` strips.
DispersionPlot makeDispersionPlot(
    const NameList& names, const KwicDispersion& dispersion, std::u16string_view wordType, size_t maxStrips);

/// The values of a strip, line by line, for a tool tip: the file's name in full, its hits and tokens.
std::u16string describeStrip(const NameList& names, const DispersionStrip& strip);

} // namespace orvalis::plot
