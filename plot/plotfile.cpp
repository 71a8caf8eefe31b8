/*
 * Draws a figure into memory as SVG or PNG, then hands over the finished bytes for writing.
 * saveFigure settles the format first, so a wrong extension throws before any drawing, and a
 * failed PNG encoding throws before the target file is touched.
 */
#include "plot/plotfile.h"

#include <stdexcept>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include "analysis/files/safewrite.h"
#include "analysis/reading/textfile.h"

namespace orvalis::plot {

std::optional<ImageFormat> imageFormatOf(const std::filesystem::path& file)
{
    std::string ext = file.extension().string();
    // Folds only A to Z, whatever the locale.
    for (char& c : ext)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (ext == ".png")
        return ImageFormat::Png;
    if (ext == ".svg")
        return ImageFormat::Svg;
    return std::nullopt;
}

std::string renderFigure(const Figure& figure, ImageFormat format)
{
    const QSizeF size = fileSize(figure);
    const QRectF frame(QPointF(0, 0), size);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (format == ImageFormat::Svg) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size.toSize());
        svg.setViewBox(frame);
        // The generator writes the title as it stands: a word type in it must not make the XML fail.
        svg.setTitle(QString::fromStdU16String(drawableText(figure.title())).toHtmlEscaped());
        svg.setDescription(QStringLiteral("Orvalis"));
        // Declared after the generator so that it is destroyed first: painting ends and the SVG is
        // complete before the bytes are read below.
        QPainter painter(&svg);
        draw(painter, figure, frame);
    } else {
        constexpr qreal kScale = 2;
        QImage image((size * kScale).toSize(), QImage::Format_RGB32);
        // Lets draw use the same coordinates as for SVG: a figure 800 wide fills 1600 pixels.
        image.setDevicePixelRatio(kScale);
        image.setDotsPerMeterX(7559); // 192 dots per inch
        image.setDotsPerMeterY(7559);
        {
            // The inner block ends the painter before the image is encoded.
            QPainter painter(&image);
            draw(painter, figure, frame);
        }
        if (!image.save(&buffer, "PNG"))
            throw std::runtime_error("The plot could not be encoded as PNG.");
    }
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

void saveFigure(const Figure& figure, const std::filesystem::path& file)
{
    const auto format = imageFormatOf(file);
    if (!format)
        throw std::invalid_argument("A plot file name must end in .png or .svg: " + file.string());
    writeBinaryFile(file, renderFigure(figure, *format));
}

} // namespace orvalis::plot
