// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "plot/svg.h"

// A picture as every view shows it: the planning's curves, the overlap, the
// forest plot. Drawn once as SVG text, with its figures also in words for a
// screen reader.

namespace plot {

struct Picture {
  std::string title;        // e.g. "Styrkekurve"
  std::string svg;          // empty when there is nothing to draw
  std::string description;  // the figures in words; why nothing is drawn otherwise
  Geometry geometry;        // where its labels went, for the tests
};

// A picture drawn for the place a view shows it in and the view's colours,
// so that its text keeps its size; the views redraw it when either changes.
using Drawing = std::function<Picture(Size size, const Palette& palette)>;

// The size a picture is saved at, in its own units (pixels at 100 %). Below
// the smallest size it is drawn at the smallest and scaled.
inline constexpr double kPictureWidth = 640;
inline constexpr double kPictureHeight = 400;
inline constexpr Size kSavedSize{kPictureWidth, kPictureHeight};
inline constexpr Size kSmallestSize{300, 280};

// The size to draw a picture at for a place of that size.
constexpr Size DrawingSize(Size place) {
  return {place.width < kSmallestSize.width ? kSmallestSize.width : place.width,
          place.height < kSmallestSize.height ? kSmallestSize.height : place.height};
}

}  // namespace plot
