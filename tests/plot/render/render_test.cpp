// The plots drawn into SVG and PNG: the word types are there as text, the image has its size, and the
// file is written whole.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "plot/plotfile.h"
#include "tests/support/dispersionpixels.h"
#include "tests/support/testsupport.h"
#include "tests/support/xmlcheck.h"

namespace orvalis::plot {
namespace {

/// Forty rows with word types that need escaping or are not ASCII, in descending MR.
Results manyRows()
{
    Results r;
    r.D = 2000000;
    r.Subd = 50000;
    r.significance.level = 95;
    // The subtext count falls from 400 to 49 and so stays above the upper limit 30 in all forty
    // rows. MR is that count divided by 30, which keeps the rows in descending order and puts them
    // all on the side above the limits.
    for (int i = 0; i < 40; ++i) {
        const auto x = static_cast<uint32_t>(400 - 9 * i);
        // The letters run out after 26 rows, so later rows get an added x: row 0 is "worda" and
        // row 26 is "wordax". No two word types are equal.
        r.Data.append(
            u"word" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + (i >= 26 ? u"x" : u""),
            { x / 30.0, static_cast<uint32_t>(1000 + 13 * i), x, 10, 30 });
    }
    // The first two rows get the difficult texts because both plots label from the top, so these
    // texts are sure to be drawn.
    r.Data.setText(0, u"žluťoučký");
    r.Data.setText(1, u"<&>");
    // MR 0 belongs at the end of a descending list, and its count 0 gives the scatter plot a point
    // at zero.
    r.Data.append(u"absent", { 0, 900, 0, 3, 40 });
    return r;
}

std::string svgText(std::u16string_view text)
{
    // Working byte by byte is enough: in UTF-8 the bytes of a character outside ASCII are all 0x80
    // or higher and cannot be mistaken for one of the three escaped signs.
    std::string out;
    for (char c : test::u8(text)) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    // The closing bracket before the text and the end tag after it make the search match a whole
    // label. Otherwise "worda" would also be found inside "wordax".
    return ">" + out + "</text>";
}

/// The label of a's and b's that `svg` holds (one of 100 a's then 100 b's, cut): a's, then one ellipsis.
void expectOneEllipsisAtTheEnd(const std::string& svg)
{
    const size_t start = svg.find(">aaaa");
    ASSERT_NE(start, std::string::npos);
    // The label runs from just after the bracket up to the next end tag.
    const std::string label = svg.substr(start + 1, svg.find("</text>", start) - start - 1);
    const std::string ellipsis = "\xE2\x80\xA6";
    // The first ellipsis found must be the one at the very end, which rules out a second one
    // earlier in the label.
    EXPECT_EQ(label.find(ellipsis), label.size() - ellipsis.size()) << label;
    EXPECT_EQ(label.find('b'), std::string::npos) << label;
}

TEST(PlotFile, IntervalSvgHoldsTheWordTypesOfItsRowsAsText)
{
    const Results r = manyRows();
    Figure figure;
    // The kind is left at its default, which draws the interval plot; the other kinds have to be
    // set.
    figure.interval = makeIntervalPlot(r, 30, { u'.', orderText(1, true), {} });
    const std::string svg = renderFigure(figure, ImageFormat::Svg);
    ASSERT_NE(svg.find("<svg"), std::string::npos);
    for (size_t row = 0; row < 30; ++row)
        EXPECT_NE(svg.find(svgText(r.Data.text(row))), std::string::npos) << test::u8(r.Data.text(row));
    EXPECT_EQ(svg.find(svgText(r.Data.text(30))), std::string::npos); // beyond the first 30
    EXPECT_NE(svg.find("confidence level 95 %"), std::string::npos);
}

TEST(PlotFile, IntervalLabelOfALongWordTypeEndsInOneEllipsis)
{
    // A word type longer than a label is cut at its end already; eliding the cut label again in
    // the middle would show two ellipses and a piece of the cut end.
    Results r = manyRows();
    // At 200 units the text is far beyond the label limit of 60, so the cut falls among the a's
    // and a b can only appear if the end of the full text was used.
    r.Data.setText(0, std::u16string(100, u'a') + std::u16string(100, u'b'));
    Figure figure;
    figure.interval = makeIntervalPlot(r, 30, { u'.', orderText(1, true), {} });
    expectOneEllipsisAtTheEnd(renderFigure(figure, ImageFormat::Svg));
}

TEST(PlotFile, ScatterSvgAndPngLabelTheFirstRows)
{
    const Results r = manyRows();
    Figure figure;
    figure.kind = Kind::Scatter;
    // All 41 rows become points, but just the first 20 are labelled, so row 20 must not appear as
    // text.
    figure.scatter = makeScatterPlot(r, 20, {});
    const std::string svg = renderFigure(figure, ImageFormat::Svg);
    for (size_t row = 0; row < 20; ++row)
        EXPECT_NE(svg.find(svgText(r.Data.text(row))), std::string::npos) << test::u8(r.Data.text(row));
    EXPECT_EQ(svg.find(svgText(r.Data.text(20))), std::string::npos);

    const std::string png = renderFigure(figure, ImageFormat::Png);
    QImage image;
    // The format is named, so the bytes must decode as PNG and not merely as some image that Qt
    // recognises.
    ASSERT_TRUE(
        image.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG"));
    EXPECT_GE(image.width(), 1200);
    EXPECT_GE(image.height(), 800);
    EXPECT_EQ(image.pixel(2, 2), qRgb(255, 255, 255)); // white for print
    // The points are there: some pixels in the colour of MR above 1.
    int vermillion = 0;
    // Every second pixel in each direction is sampled, a quarter of the image, and only an exact
    // match of the colour counts.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            vermillion += image.pixel(x, y) == qRgb(0xD5, 0x5E, 0x00);
    EXPECT_GT(vermillion, 20);
}

TEST(PlotFile, DrawnScatterLabelsDoNotOverlap)
{
    Results r;
    r.D = 1000000;
    r.Subd = 10000;
    // Twenty word types on nearly the same spot.
    for (int i = 0; i < 30; ++i)
        r.Data.append(
            u"crowded" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)), { 2, 50, 20, 1, 8 });
    Figure figure;
    figure.kind = Kind::Scatter;
    figure.scatter = makeScatterPlot(r, 20, {});
    QImage image(1200, 800, QImage::Format_RGB32);
    QPainter painter(&image);
    // The result tells where things were drawn, so the label boxes can be compared without
    // searching pixels.
    const Drawn drawn = draw(painter, figure, QRectF(0, 0, 1200, 800));
    ASSERT_TRUE(drawn.scatter);
    const auto& labels = drawn.scatter->labels();
    ASSERT_EQ(labels.size(), 20u);
    for (size_t i = 0; i < labels.size(); ++i) {
        // All twenty labels must have found a place. The assertion also ends the test before an
        // empty entry is dereferenced below.
        ASSERT_TRUE(labels[i]) << i;
        // Starting at i + 1 compares each pair once and no box with itself.
        for (size_t j = i + 1; j < labels.size(); ++j)
            EXPECT_FALSE(labels[i]->box.overlaps(labels[j]->box)) << i << " " << j;
    }
}

/// Files with hits at known places, one with a name that XML must escape.
Figure dispersionFigure()
{
    // A hit is a token position, and its place on the strip is that position divided by the tokens
    // of its file. File 0 has hits 0 and 2 of 4 tokens, at 0 and 0.5; file 2 has hit 5 of 10, also
    // at 0.5; file 1 has none and must still get a strip.
    KwicDispersion d;
    d.files.resize(3);
    d.files[0].tokens = 4;
    for (const uint64_t t : { 0, 2 })
        d.files[0].add(t);
    d.files[1].tokens = 7;
    d.files[2].tokens = 10;
    d.files[2].add(5);
    Figure figure;
    figure.kind = Kind::Dispersion;
    figure.dispersion
        = makeDispersionPlot({ u"/x/emma.txt", u"/x/<&>\u0001.txt", u"/x/last.txt" }, d, u"Emma", 100);
    return figure;
}

TEST(PlotFile, DispersionSvgNamesTheFilesAndCountsTheirHits)
{
    const std::string svg = renderFigure(dispersionFigure(), ImageFormat::Svg);
    EXPECT_EQ(test::xmlProblem(svg), "");
    // The folder is dropped from the names, the control character appears as U+FFFD in its UTF-8
    // bytes, and 2, 0 and 1 are the hit counts of the three files.
    for (const char* text : { ">emma.txt</text>", ">&lt;&amp;&gt;\xEF\xBF\xBD.txt</text>", ">last.txt</text>",
             ">Hits</text>", ">2</text>", ">0</text>", ">1</text>" })
        EXPECT_NE(svg.find(text), std::string::npos) << text;
    // The word type stands in the title too, which the file's XML must hold.
    Figure hostile = dispersionFigure();
    // The title is set in the finished model, past whatever makeDispersionPlot does to texts, so
    // the writing of the SVG has to escape it and replace the control character.
    hostile.dispersion.title = u"Dispersion of \u201C<&>\"\u0001\u201D";
    const std::string escaped = renderFigure(hostile, ImageFormat::Svg);
    EXPECT_EQ(test::xmlProblem(escaped), "");
    EXPECT_NE(
        escaped.find("<title>Dispersion of \xE2\x80\x9C&lt;&amp;&gt;&quot;\xEF\xBF\xBD\xE2\x80\x9D</title>"),
        std::string::npos);
    const std::string png = renderFigure(dispersionFigure(), ImageFormat::Png);
    // A PNG file starts with the byte 0x89 followed by these three letters.
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

TEST(PlotFile, DispersionLabelOfALongFileNameEndsInOneEllipsis)
{
    KwicDispersion none;
    Figure figure;
    figure.kind = Kind::Dispersion;
    figure.dispersion = makeDispersionPlot(
        { u"/x/" + std::u16string(100, u'a') + std::u16string(100, u'b') }, none, u"w", 10);
    expectOneEllipsisAtTheEnd(renderFigure(figure, ImageFormat::Svg));
}

TEST(PlotFile, DispersionTicksStandWhereTheHitsLie)
{
    const Figure figure = dispersionFigure();
    // The image and the rectangle passed to draw share this size, so the returned geometry can be
    // used directly as pixel positions.
    const QSizeF size = fileSize(figure);
    EXPECT_EQ(size.width(), 1200);
    QImage image(size.toSize(), QImage::Format_RGB32);
    QPainter painter(&image);
    const Drawn drawn = draw(painter, figure, QRectF(QPointF(0, 0), size));
    // Painting is finished before the pixels are read.
    painter.end();
    const DispersionGeometry& g = drawn.dispersion;
    ASSERT_EQ(g.strips, 3u);
    const auto blue = [&](size_t strip, double place) { return test::tickDrawn(image, g, strip, place); };
    EXPECT_TRUE(blue(0, 0.0));
    EXPECT_TRUE(blue(0, 0.5));
    // A quarter of 4 tokens is position 1, between the two hits.
    EXPECT_FALSE(blue(0, 0.25));
    EXPECT_FALSE(blue(1, 0.5));
    EXPECT_TRUE(blue(2, 0.5));
    EXPECT_FALSE(blue(2, 0.75));
    // Two and a half bands below the top is the middle of the third strip, index 2. A place above
    // the area belongs to no strip.
    EXPECT_EQ(g.stripAt(g.area.y + 2.5 * g.band), 2u);
    EXPECT_FALSE(g.stripAt(g.area.y - 1));
}

TEST(PlotFile, FormatByExtensionAndWrittenWhole)
{
    EXPECT_EQ(imageFormatOf("a.svg"), ImageFormat::Svg);
    // Only the last extension counts, in either case; the dot in the folder name is ignored, and a
    // bare "png" has no extension at all.
    EXPECT_EQ(imageFormatOf("dir.x/A.PNG"), ImageFormat::Png);
    EXPECT_FALSE(imageFormatOf("a.pdf"));
    EXPECT_FALSE(imageFormatOf("png"));

    test::TempDir dir;
    Figure figure;
    figure.interval = makeIntervalPlot(manyRows(), 10, {});
    saveFigure(figure, dir.path() / "plot.png");
    EXPECT_EQ(test::readBytes(dir.path() / "plot.png").substr(1, 3), "PNG");
    // An unknown extension is a wrong argument, a different kind of error from the file that
    // cannot be created below.
    EXPECT_THROW(saveFigure(figure, dir.path() / "plot.jpg"), std::invalid_argument);
    try {
        saveFigure(figure, dir.path() / "missing" / "plot.svg");
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("Cannot create file"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace orvalis::plot

int main(int argc, char** argv)
{
    // Qt needs the application object before fonts and text can be used, so it is created before
    // any test runs and lives until they are done.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
