// The plots' model without drawing: which rows, where, on which scale, with which texts.
#include <gtest/gtest.h>

#include "plot/plotmodel.h"
#include "tests/support/testsupport.h"

namespace orvalis::plot {
namespace {

/// The worked example's results in the order the Output window shows them (MR descending).
Results workedExample()
{
    // The three records cover one case each of a count against its limits. In the order MR,
    // reference count, subtext count, lower limit, upper limit, B has 8 above its upper limit 4, A
    // has 2 within 1 to 9, and C has 0 below its lower limit 1. Many expectations below depend on
    // these numbers.
    Results r;
    // D includes the subtext, so 110 - 10 = 100 tokens lie outside it. That keeps the per-million
    // values round.
    r.D = 110;
    r.Subd = 10;
    r.significance.level = 95;
    r.significance.comparisons = 3;
    r.significance.alpha = 0.025;
    r.Data.append(u"B", { 2, 2, 8, 0, 4 });
    r.Data.append(u"A", { 1, 50, 2, 1, 9 });
    r.Data.append(u"C", { 0, 48, 0, 1, 8 });
    return r;
}

TEST(Scale, LinearUpToTwoOrdersOfMagnitudeLogarithmicBeyond)
{
    // The limit is a ratio of 100 between the largest and the smallest count, and the ratio itself
    // still counts as linear: 100 / 1 stays linear, 101 / 1 does not.
    EXPECT_FALSE(Scale::forCounts(1, 100, false).isLog());
    EXPECT_TRUE(Scale::forCounts(1, 101, false).isLog());
    EXPECT_FALSE(Scale::forCounts(0, 0, true).isLog()); // nothing positive: a linear axis from 0

    // With a zero among the counts and a ratio of only 9, the axis starts at 0, and the top 9 is
    // rounded up to 10, a multiple of the tick step 2.
    const Scale linear = Scale::forCounts(1, 9, true);
    EXPECT_EQ(linear.lowest(), 0);
    EXPECT_EQ(linear.highest(), 10);
    EXPECT_DOUBLE_EQ(linear.fraction(5), 0.5);
    std::vector<std::u16string> labels;
    for (const Tick& t : linear.ticks(u'.'))
        labels.push_back(t.label);
    EXPECT_EQ(labels, (std::vector<std::u16string> { u"0", u"2", u"4", u"6", u"8", u"10" }));
}

TEST(Scale, LogarithmicAxisCoversWholeDecadesWithZeroAtTheFloor)
{
    // The smallest positive value 3 goes down to 1 and 4500 goes up to 10000, which gives four
    // decades. The third argument says that a zero has to be shown too.
    const Scale s = Scale::logarithmic(3, 4500, true);
    EXPECT_TRUE(s.hasZeroFloor());
    EXPECT_EQ(s.lowest(), 1);
    EXPECT_EQ(s.highest(), 10000);
    // Zero has no logarithm, so it gets the very start of the axis, and the lowest decade begins
    // one gap further on.
    EXPECT_EQ(s.fraction(0), 0);
    EXPECT_DOUBLE_EQ(s.fraction(1), s.zeroGap());
    // 100 is two of the four decades up from 1, so it lies halfway along the part of the axis that
    // the zero gap leaves.
    EXPECT_NEAR(s.fraction(100), s.zeroGap() + (1 - s.zeroGap()) / 2, 1e-12);
    EXPECT_EQ(s.fraction(10000), 1);
    EXPECT_LT(s.fraction(99), s.fraction(100)); // ordered

    std::vector<std::u16string> major;
    // Minor ticks are skipped, so the comparison holds for the zero and the powers of ten alone.
    for (const Tick& t : s.ticks(u','))
        if (t.major)
            major.push_back(t.label);
    EXPECT_EQ(major, (std::vector<std::u16string> { u"0", u"1", u"10", u"100", u"1000", u"10000" }));

    // Decades below one are written in the user's number form; exact powers stay in their decade.
    const Scale small = Scale::logarithmic(0.013, 1000, false);
    // Compared exactly: the bound must be the same double as the literal 0.01, not a power of ten
    // that is off in its last bits.
    EXPECT_EQ(small.lowest(), 0.01);
    EXPECT_EQ(small.ticks(u',').front().label, u"0,01");
    // Both ends are powers of ten already. A rounding error in the logarithm must not push either
    // of them out by a whole decade.
    EXPECT_EQ(Scale::logarithmic(100, 1000, false).highest(), 1000);
    EXPECT_EQ(Scale::logarithmic(100, 1000, false).lowest(), 100);
}

TEST(IntervalPlot, FirstRowsInTableOrderWithSidesAndMr)
{
    const Results r = workedExample();
    PlotTexts texts;
    texts.order = orderText(1, true);
    // 30 rows are asked for and 3 exist, so the title says "all 3"; with a limit of 2 further down
    // it says "the first 2".
    const IntervalPlot all = makeIntervalPlot(r, 30, texts);
    ASSERT_EQ(all.rows.size(), 3u);
    EXPECT_EQ(all.rows[0].label, u"B");
    EXPECT_EQ(all.rows[0].side, Side::Above);
    EXPECT_EQ(all.rows[1].side, Side::Inside);
    EXPECT_EQ(all.rows[2].side, Side::Below);
    // Each plotted row keeps the index of its record in the results, which ties a drawn row back
    // to its data.
    EXPECT_EQ(all.rows[2].row, 2u);
    EXPECT_EQ(all.rows[0].mr, u"2");
    EXPECT_FALSE(all.axis.isLog());
    EXPECT_EQ(all.axis.highest(), 10); // the upper limit 9 is the largest value
    EXPECT_EQ(all.title,
        u"Confidence intervals of all 3 word types (table sorted by MR (Minimal Ratio), descending)");
    EXPECT_EQ(all.subtitle,
        u"Reference text: 110 tokens (subtext included); subtext: 10 tokens; confidence level 95 %");

    Results loaded = r; // a results file does not tell the level
    // Default significance values stand for an unknown level, and the subtitle then leaves out the
    // whole part about confidence.
    loaded.significance = {};
    // Empty texts carry no sort order, so the title ends without the bracket about the table.
    const IntervalPlot two = makeIntervalPlot(loaded, 2, {});
    ASSERT_EQ(two.rows.size(), 2u);
    EXPECT_EQ(two.rows[1].label, u"A");
    EXPECT_EQ(two.title, u"Confidence intervals of the first 2 word types");
    // The word types of a tagged corpus say what they are.
    EXPECT_EQ(makeIntervalPlot(loaded, 2, { u'.', {}, u"lemma" }).title,
        u"Confidence intervals of the first 2 word types by lemma");
    // No labels are asked for, yet the title still counts all 3 word types, because the label
    // limit does not restrict the points.
    EXPECT_EQ(makeScatterPlot(loaded, 0, { u'.', {}, u"lemma+tag" }).title,
        u"Frequency per million in the subtext and in the reference text: 3 word types by lemma+tag");
    EXPECT_EQ(two.subtitle, u"Reference text: 110 tokens (subtext included); subtext: 10 tokens");

    Results corrected = r;
    // The tail probability has five significant digits and is shown with three, in plain decimals:
    // 0.0000020507 becomes 0,00000205. The separator applies to the level too.
    corrected.significance = { 97.5, Correction::Sidak, 12345, 0.0000020507 };
    EXPECT_EQ(makeIntervalPlot(corrected, 3, { u',', {}, {} }).subtitle,
        u"Reference text: 110 tokens (subtext included); subtext: 10 tokens; confidence level 97,5 %, "
        u"\u0160id\u00E1k correction for 12345 word types (tail probability 0,00000205)");
    // Empty results give an empty plot and not an error.
    EXPECT_TRUE(makeIntervalPlot(Results {}, 30, texts).rows.empty());
}

TEST(IntervalPlot, CountsSpanningDecadesGetALogAxisWithZeroMarked)
{
    // The axis spans the subtext counts and the limits, not the reference counts: the largest of
    // them is 6000, which rounds up to 10000, while 40000 would have needed another decade. The 0
    // of "rare" brings the zero floor, and the smallest positive value is its lower limit 1.
    Results r;
    r.D = 1000000;
    r.Subd = 100000;
    r.Data.append(u"the", { 1.2, 40000, 6000, 4800, 5100 });
    r.Data.append(u"rare", { 0, 30, 0, 1, 7 });
    const IntervalPlot plot = makeIntervalPlot(r, 30, {});
    EXPECT_TRUE(plot.axis.isLog());
    EXPECT_TRUE(plot.axis.hasZeroFloor());
    EXPECT_EQ(plot.axis.lowest(), 1);
    EXPECT_EQ(plot.axis.highest(), 10000);
}

TEST(ScatterPlot, EveryRowPerMillionWithZerosAtTheFloorAndTheFirstRowsLabelled)
{
    const Results r = workedExample();
    const ScatterPlot plot = makeScatterPlot(r, 2, { u',', orderText(1, true), {} });
    ASSERT_EQ(plot.points.size(), 3u);
    // B: 2 of the 100 reference tokens outside the subtext, 8 of the 10 subtext tokens.
    EXPECT_DOUBLE_EQ(plot.points[0].x, 20000);
    // 8 / 10 * 1,000,000 = 800,000.
    EXPECT_DOUBLE_EQ(plot.points[0].y, 800000);
    EXPECT_EQ(plot.points[0].side, Side::Above);
    EXPECT_EQ(plot.points[2].y, 0);
    // C does not occur in the subtext, so only the y axis needs a place for zero. The x values are
    // 20000, 500000 and 480000, which whole decades enclose from 10000 to 1000000.
    EXPECT_TRUE(plot.yAxis.hasZeroFloor());
    EXPECT_FALSE(plot.xAxis.hasZeroFloor());
    EXPECT_EQ(plot.yAxis.fraction(plot.points[2].y), 0);
    EXPECT_EQ(plot.xAxis.lowest(), 10000);
    EXPECT_EQ(plot.xAxis.highest(), 1000000);
    EXPECT_EQ(plot.labels, (std::vector<std::u16string> { u"B", u"A" }));
    EXPECT_NE(
        plot.subtitle.find(u"labelled: the first 2 rows (table sorted by MR (Minimal Ratio), descending)"),
        std::u16string::npos);

    // No tokens outside the subtext: frequencies per million are undefined, and nothing is drawn.
    Results whole = r;
    // D - Subd is now 0, the divisor of the reference frequency.
    whole.D = whole.Subd;
    EXPECT_TRUE(makeScatterPlot(whole, 20, {}).points.empty());
    EXPECT_TRUE(makeScatterPlot(whole, 20, {}).labels.empty());
}

TEST(PlotTexts, ShortNumbersAndOrder)
{
    // Three significant digits are kept, but a whole part is never shortened to them: 1234.6 gives
    // 1235. Trailing zeros go, so the largest double reads 1.8e+308. Exponents begin at 1e15,
    // while 999e12 is still written out.
    const struct
    {
        double value;
        char16_t separator;
        const char16_t* text;
    } cases[] = {
        { 2, u'.', u"2" },
        { 0, u'.', u"0" },
        { 800.0 / 750, u'.', u"1.07" },
        { 600.0 / 650, u',', u"0,923" },
        { 1234.6, u'.', u"1235" },
        { 0.00012345, u'.', u"0.000123" },
        { 45.26, u'.', u"45.3" },
        { 999e12, u'.', u"999000000000000" },
        { 1e15, u'.', u"1e+15" },
        { 1.2345e64, u',', u"1,23e+64" },
        { 1e300, u'.', u"1e+300" },
        { 1.7976931348623157e308, u'.', u"1.8e+308" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(shortNumber(c.value, c.separator), c.text) << c.value;

    // Column -1 reads the same as column 1. Column 0 names no direction even when descending is
    // asked for.
    EXPECT_EQ(orderText(-1, true), u"MR (Minimal Ratio), descending");
    EXPECT_EQ(orderText(0, true), u"Type (alphabetically)");
    EXPECT_EQ(orderText(5, false), u"Upper confidence limit, ascending");
}

TEST(PlotTexts, LabelsAreCutAndDrawable)
{
    EXPECT_EQ(plotLabel(u"short"), u"short");
    // Sixty units are the longest label that stays whole; a longer text keeps at most sixty and
    // gains an ellipsis.
    EXPECT_EQ(plotLabel(std::u16string(60, u'a')), std::u16string(60, u'a'));
    EXPECT_EQ(plotLabel(std::u16string(65536, u'a')), std::u16string(60, u'a') + u"\u2026");
    // Never half a pair: the cut falls before it.
    const std::u16string pairs = std::u16string(59, u'a') + u"\U0001F600\U0001F600";
    // The first emoji takes units 60 and 61, so a cut after 60 would keep its high half. The label
    // ends one unit earlier instead.
    EXPECT_EQ(plotLabel(pairs), std::u16string(59, u'a') + u"\u2026");
    // The length 3 is passed because the constructor would otherwise stop at the NUL inside the
    // literal.
    EXPECT_EQ(plotLabel(std::u16string(u"a\0b", 3)), u"a\uFFFDb");
    // Each character that XML 1.0 forbids becomes one U+FFFD; tab, line feed and carriage return
    // stay.
    EXPECT_EQ(drawableText(u"\x01\t\n\r\x1F\uFFFE\uFFFF\uFFFD"), u"\uFFFD\t\n\r\uFFFD\uFFFD\uFFFD\uFFFD");
    // Halves without a partner are replaced, while the real pair at the end passes unchanged.
    EXPECT_EQ(drawableText(u"\xD800x\xDC00\U0001F600"), u"\uFFFDx\uFFFD\U0001F600");

    // Both plots label with the cut form; the tool tip keeps the whole type.
    Results r;
    r.D = 1000;
    r.Subd = 100;
    const std::u16string longType(5000, u'z');
    r.Data.append(longType, { 2, 10, 10, 1, 5 });
    EXPECT_EQ(makeScatterPlot(r, 20, {}).labels.at(0), plotLabel(longType));
    EXPECT_EQ(makeIntervalPlot(r, 30, {}).rows.at(0).label, plotLabel(longType));
    EXPECT_EQ(describeRow(r, 0, u'.').substr(0, longType.size()), longType);

    // The interval plot takes at most 1000 rows, whatever it is asked for.
    Results many;
    many.D = 100000;
    many.Subd = 1000;
    // The word types repeat after 26 rows, which does no harm here: append adds a row each time
    // and merges nothing, so 1500 rows are there to be limited.
    for (int i = 0; i < 1500; ++i)
        many.Data.append(u"t" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)), { 1, 2, 1, 0, 3 });
    EXPECT_EQ(makeIntervalPlot(many, 1000000, {}).rows.size(), kMaxIntervalRows);
}

TEST(PlotTexts, ToolTipOfARow)
{
    // The raw counts come with their rates: 2 of the 100 tokens outside the subtext, and 8 of the
    // 10 inside it.
    EXPECT_EQ(describeRow(workedExample(), 0, u'.'),
        u"B\nMR (Minimal Ratio): 2\nFreq. in the ref. text: 2 (20000 per million)\n"
        u"Freq. in the subtext: 8 (800000 per million)\nConfidence limits: 0 to 4");
}

} // namespace
} // namespace orvalis::plot
