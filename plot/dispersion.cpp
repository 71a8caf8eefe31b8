/*
 * Turns the hits found per file into the texts, strips and ticks of a plot. One pass pairs each
 * name with the dispersion entry at the same index, so both must be in the same order, and sums
 * the totals for the subtitle as it builds the strips. A strip keeps only its index and short
 * label; describeStrip needs the same name list to find the full name.
 */
#include "plot/dispersion.h"

#include <algorithm>

#include "analysis/text/numformat.h"
#include "plot/plotmodel.h"

namespace orvalis::plot {

namespace {

std::u16string fileName(std::u16string_view path)
{
    // For "a/b.txt" the slash is at 1 and "b.txt" remains; a path without a slash is kept whole.
    const size_t slash = path.rfind(u'/');
    return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

std::u16string counted(uint64_t n, const char16_t* one, const char16_t* many)
{
    return formatCount(n) + (n == 1 ? one : many);
}

} // namespace

DispersionPlot makeDispersionPlot(
    const NameList& names, const KwicDispersion& dispersion, std::u16string_view wordType, size_t maxStrips)
{
    DispersionPlot plot;
    plot.title = u"Dispersion of \u201C" + plotLabel(wordType) + u"\u201D in the texts to explore";
    plot.files = names.size();
    uint64_t hits = 0;
    size_t holding = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        // A name past the end of the dispersion's entries still gets a strip, with zero hits and
        // not searched.
        const FileDispersion* file = i < dispersion.files.size() ? &dispersion.files[i] : nullptr;
        if (file != nullptr) {
            hits += file->hits;
            holding += file->hits != 0 ? 1 : 0;
        }
        // Not a break: the totals above must also take in files past the limit.
        if (plot.strips.size() >= maxStrips)
            continue;
        DispersionStrip strip;
        strip.file = i;
        strip.label = plotLabel(fileName(names[i]));
        if (file != nullptr) {
            strip.hits = file->hits;
            strip.tokens = file->tokens;
            strip.searched = file->searched;
            strip.ticks.reserve(file->places.size());
            for (size_t k = 0; k < file->places.size(); ++k)
                strip.ticks.push_back(file->position(k));
        }
        strip.count = formatCount(strip.hits);
        plot.strips.push_back(std::move(strip));
    }
    plot.subtitle = counted(hits, u" hit", u" hits") + u" in " + formatCount(holding) + u" of "
        + counted(plot.files, u" file", u" files");
    if (plot.strips.size() < plot.files)
        plot.subtitle += u" (the first " + formatCount(plot.strips.size()) + u" drawn)";
    plot.subtitle += u"; a tick for each hit, at its token index over the tokens of its file";
    plot.axis = Scale::linear(1);
    plot.axisTitle = u"Place in the file (token index / tokens of the file)";
    return plot;
}

std::u16string describeStrip(const NameList& names, const DispersionStrip& strip)
{
    // An index outside the list leaves the first line empty instead of reading out of bounds.
    std::u16string text = drawableText(strip.file < names.size() ? names[strip.file] : std::u16string());
    text += u'\n' + counted(strip.hits, u" hit", u" hits");
    if (strip.searched)
        text += u" in " + counted(strip.tokens, u" token", u" tokens");
    else
        text += u" (not searched)";
    return text;
}

} // namespace orvalis::plot
