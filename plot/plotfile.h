// A plot written to a file: PNG or SVG by the file's extension.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "plot/render.h"

namespace orvalis::plot {

enum class ImageFormat { Png, Svg };

/// The format that a file name asks for by its extension (either case), or none.
std::optional<ImageFormat> imageFormatOf(const std::filesystem::path& file);

/// The figure as the bytes of a file. A PNG has twice the pixels of `fileSize` (at 192 dots per inch);
/// an SVG keeps its texts as text. Needs a QGuiApplication.
std::string renderFigure(const Figure& figure, ImageFormat format);

/// Writes the figure to `file` in the format of its extension (a new file beside it, renamed over it).
/// Throws "Cannot create file ..." as Save does.
void saveFigure(const Figure& figure, const std::filesystem::path& file);

} // namespace orvalis::plot
