// The dispersion plot's model: a strip per explored file in list order, its name and hits, a tick per
// place at token index over the file's tokens, and a cap on the strips of a plot file.
#include <gtest/gtest.h>

#include "plot/dispersion.h"
#include "plot/plotmodel.h"
#include "tests/support/testsupport.h"

namespace orvalis::plot {
namespace {

/// Three files: hits at tokens 0, 2 and 3 of 4; none in 10 tokens; one at token 3 of 8.
KwicDispersion threeFiles()
{
    KwicDispersion d;
    d.files.resize(3);
    // Token indexes count from 0, so the last of the four tokens is 3.
    for (const uint64_t t : { 0, 2, 3 })
        d.files[0].add(t);
    d.files[0].tokens = 4;
    d.files[1].tokens = 10;
    d.files[2].add(3);
    d.files[2].tokens = 8;
    // Without this flag a file would be described as not searched, in place of its number of
    // tokens.
    for (FileDispersion& f : d.files)
        f.searched = true;
    return d;
}

TEST(DispersionPlot, AStripPerFileInListOrderWithItsNameHitsAndTicks)
{
    const NameList names { u"/corpus/b.txt", u"/corpus/a.txt", u"c.txt" };
    // The cap of 100 is far above three files, so no strip is left out here.
    const DispersionPlot plot = makeDispersionPlot(names, threeFiles(), u"love", 100);
    EXPECT_EQ(plot.title, u"Dispersion of \u201Clove\u201D in the texts to explore");
    // Only the first 20 characters are compared, which leaves the rest of the subtitle open. The 4
    // hits are 3 + 0 + 1.
    EXPECT_EQ(plot.subtitle.substr(0, 20), u"4 hits in 2 of 3 fil");
    ASSERT_EQ(plot.strips.size(), 3u);
    // Labels drop the folder, and b.txt stays before a.txt: the strips follow the list and are not
    // sorted.
    EXPECT_EQ(plot.strips[0].label, u"b.txt");
    EXPECT_EQ(plot.strips[1].label, u"a.txt");
    EXPECT_EQ(plot.strips[2].label, u"c.txt");
    EXPECT_EQ(plot.strips[0].count, u"3");
    EXPECT_EQ(plot.strips[1].count, u"0");
    // A tick is the token index divided by the file's tokens: 0/4, 2/4 and 3/4. These fractions,
    // like 3/8 below, are exact in binary, so comparing with == is sound.
    EXPECT_EQ(plot.strips[0].ticks, (std::vector<double> { 0, 0.5, 0.75 }));
    EXPECT_TRUE(plot.strips[1].ticks.empty());
    EXPECT_EQ(plot.strips[2].ticks, (std::vector<double> { 0.375 }));
    // The description shows the full path, which the short label lacks; that is why it needs the
    // list of names as well.
    EXPECT_EQ(describeStrip(names, plot.strips[1]), u"/corpus/a.txt\n0 hits in 10 tokens");
    EXPECT_EQ(plot.axis.fraction(0.5), 0.5);
}

TEST(DispersionPlot, NamesAreCutAndMadeDrawableAsLabelsAre)
{
    const std::u16string longName(100, u'x');
    const NameList names { u"dir/" + longName, u"a\u0001b<&>.txt", u"" };
    // No file has a result yet, but the names alone still give three strips, each without hits.
    KwicDispersion none;
    const DispersionPlot plot = makeDispersionPlot(names, none, u"w\u0002", 10);
    ASSERT_EQ(plot.strips.size(), 3u);
    EXPECT_EQ(plot.strips[0].label, plotLabel(longName));
    EXPECT_EQ(plot.strips[0].label.back(), u'\u2026');
    // The control character becomes U+FFFD, while <&> stays as it is in the model; the SVG test of
    // the command line expects it escaped in the file.
    EXPECT_EQ(plot.strips[1].label, u"a\uFFFDb<&>.txt");
    EXPECT_EQ(plot.title, u"Dispersion of \u201Cw\uFFFD\u201D in the texts to explore");
    EXPECT_FALSE(plot.strips[2].searched);
    // An empty name leaves an empty first line, and an unsearched file has no number of tokens to
    // show.
    EXPECT_EQ(describeStrip(names, plot.strips[2]), u"\n0 hits (not searched)");
}

TEST(DispersionPlot, APlotFileDrawsTheFirstFilesAndSaysHowManyThereAre)
{
    NameList names;
    KwicDispersion d;
    for (int i = 0; i < 1200; ++i) {
        names.push_back(u"f" + fromUtf8(std::to_string(i)));
        d.files.emplace_back();
        d.files.back().tokens = 2;
        d.files.back().add(1);
    }
    const DispersionPlot plot = makeDispersionPlot(names, d, u"x", kMaxDispersionFileStrips);
    ASSERT_EQ(plot.strips.size(), kMaxDispersionFileStrips);
    // The model keeps the full number of files beside the 500 strips, and the subtitle counts the
    // hits of all 1200, one in each.
    EXPECT_EQ(plot.files, 1200u);
    EXPECT_EQ(plot.strips.back().label, u"f499");
    EXPECT_NE(
        plot.subtitle.find(u"1200 hits in 1200 of 1200 files (the first 500 drawn)"), std::u16string::npos)
        << test::u8(plot.subtitle);
}

} // namespace
} // namespace orvalis::plot
