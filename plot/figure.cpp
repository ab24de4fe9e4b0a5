// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/figure.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace plot {
namespace {

constexpr double kMostPixels = 100e6;
constexpr int kHighestResolution = 1200;
constexpr double kMetresPerInch = 0.0254;

bool EndsWithExtension(std::string_view name, std::string_view extension) {
  // At least one character must come before the dot, so ".png" alone names no format.
  if (name.size() <= extension.size() + 1) return false;
  const std::string_view tail = name.substr(name.size() - extension.size() - 1);
  if (tail.front() != '.') return false;
  // Compares ignoring case byte by byte, so "Plot.PNG" matches "png".
  return std::equal(extension.begin(), extension.end(), tail.begin() + 1, [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
}

}  // namespace

std::string FigureFilter(FigureFormat format) {
  switch (format) {
    case FigureFormat::Pdf:
      return "PDF-dokument, vektor (*.pdf)";
    case FigureFormat::Svg:
      return "SVG-billede, vektor (*.svg)";
    case FigureFormat::Png:
      return "PNG-billede (*.png)";
  }
  return {};
}

const char* FigureExtension(FigureFormat format) {
  switch (format) {
    case FigureFormat::Pdf:
      return "pdf";
    case FigureFormat::Svg:
      return "svg";
    case FigureFormat::Png:
      return "png";
  }
  return "";
}

std::optional<FigureFormat> FigureFormatOf(std::string_view fileName) {
  for (const FigureFormat format : {FigureFormat::Pdf, FigureFormat::Svg, FigureFormat::Png}) {
    if (EndsWithExtension(fileName, FigureExtension(format))) return format;
  }
  return std::nullopt;
}

std::string FigureFileName(std::string_view fileName, FigureFormat chosen) {
  std::string name(fileName);
  // A name with a known extension keeps it even when it is not the chosen format: "fig.svg" with
  // Png stays "fig.svg", while "fig" becomes "fig.png".
  if (!FigureFormatOf(name)) name += std::string(".") + FigureExtension(chosen);
  return name;
}

Size PageInPoints(Size picture) {
  // 96 units to 72 points: 640 × 400 units become a page of 480 × 300 points.
  return {picture.width * kPointsPerInch / kUnitsPerInch,
          picture.height * kPointsPerInch / kUnitsPerInch};
}

int MostResolution(Size picture) {
  const double area = picture.width * picture.height;
  // A zero, negative or NaN area gives no bound, so the highest resolution is allowed.
  if (!(area > 0)) return kHighestResolution;
  // The dpi at which the image reaches 100 million pixels. For 640 × 400 units the area is 256000,
  // sqrt(390.625) ≈ 19.76, and × 96 ≈ 1897, which is clamped to 1200.
  const double most = kUnitsPerInch * std::sqrt(kMostPixels / area);
  return std::clamp(static_cast<int>(std::floor(most)), kLeastResolution, kHighestResolution);
}

std::string ResolutionQuestion(Size picture) {
  return "Opløsning i punkter pr. tomme (dpi), " + std::to_string(kLeastResolution) + "–" +
         std::to_string(MostResolution(picture)) + ":";
}

Pixels PngPixels(Size picture, int dotsPerInch) {
  // At 300 dpi the scale is 3.125, so 640 units become 2000 pixels.
  const double scale = dotsPerInch / kUnitsPerInch;
  return {static_cast<int>(std::lround(picture.width * scale)),
          static_cast<int>(std::lround(picture.height * scale))};
}

int DotsPerMetre(int dotsPerInch) {
  // 300 dpi / 0.0254 = 11811.02, which is rounded to 11811.
  return static_cast<int>(std::lround(dotsPerInch / kMetresPerInch));
}

}  // namespace plot
