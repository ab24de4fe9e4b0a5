// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "plot/svg.h"

// A picture saved for a paper: which format a file name asks for, and the
// physical size the picture has in each. A picture's unit is a CSS pixel,
// 96 to the inch, so a 640 × 400 picture is 6⅔ × 4⅙ inches: a PDF page of
// 480 × 300 points, a PNG of 2000 × 1250 pixels at 300 dpi.

namespace plot {

enum class FigureFormat { Pdf, Svg, Png };

// The save dialog's choices, in Danish, as "name (*.ext)".
std::string FigureFilter(FigureFormat format);
const char* FigureExtension(FigureFormat format);  // "pdf", "svg", "png"

// The format a file name's extension names (any case), if it names one.
std::optional<FigureFormat> FigureFormatOf(std::string_view fileName);
// The file name to save to: as given when its extension names a format,
// otherwise with the chosen format's extension added.
std::string FigureFileName(std::string_view fileName, FigureFormat chosen);

inline constexpr double kUnitsPerInch = 96;
inline constexpr double kPointsPerInch = 72;

// The PDF page: the picture's size in points.
Size PageInPoints(Size picture);

// A PNG's resolution in dots per inch: 300 unless the user chooses another,
// from screen resolution up to 1200, and never so high that the image
// passes 100 million pixels (400 MB in memory), which a tall forest plot at
// 1200 dpi would.
inline constexpr int kDefaultResolution = 300;
inline constexpr int kLeastResolution = 72;
int MostResolution(Size picture);
// The question for the resolution, naming its bounds.
std::string ResolutionQuestion(Size picture);

struct Pixels {
  int width = 0;
  int height = 0;
};
// The PNG's size in pixels at the resolution, rounded to whole pixels.
Pixels PngPixels(Size picture, int dotsPerInch);
// What PNG's pHYs chunk holds (and Qt's dots per metre), rounded.
int DotsPerMetre(int dotsPerInch);

// Writes the picture's SVG as a PDF file: the window program's, which has
// Qt's PDF writer; the command line hands a line with --pdf to it. Throws
// rtl::Exception naming the file when it cannot be written.
using PdfWriter = std::function<void(const std::string& file, const std::string& svg)>;

}  // namespace plot
