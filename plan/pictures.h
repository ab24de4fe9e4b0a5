// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "effect/plan.h"
#include "plot/svg.h"

// The planning's pictures and the overlap of two groups, each drawn once as
// SVG text for the desktop, the page and the command line, with its figures
// also in words for a screen reader. Texts are Danish; numbers in the
// pictures and words use the separator passed in.

namespace plan {

struct Picture {
  std::string title;        // e.g. "Styrkekurve"
  std::string svg;          // empty when there is nothing to draw
  std::string description;  // the figures in words; why nothing is drawn otherwise
  plot::Geometry geometry;  // where its labels went, for the tests
};

// The size a picture is saved at, in its own units (pixels at 100 %); the
// views draw it for the place they show it in, so that its text keeps its
// size. Below the smallest size it is drawn at the smallest and scaled.
inline constexpr double kPictureWidth = 640;
inline constexpr double kPictureHeight = 400;
inline constexpr plot::Size kSavedSize{kPictureWidth, kPictureHeight};
inline constexpr plot::Size kSmallestSize{300, 280};

// The size to draw a picture at for a place of that size.
plot::Size DrawingSize(plot::Size place);

// Power against the total size at d, from the smallest total to about twice
// the planned total (the a priori answer) or past the given sizes, with the
// target power and the planned total marked (and the given total, if any).
Picture PowerCurve(const effect::Plan& plan, double d, const std::optional<effect::Sizes>& given,
                   char separator, const plot::Palette& palette, plot::Size size = kSavedSize);

// Power against d at the sizes, from 0 to about twice the smallest
// detectable d (or past the given d), with the target power, the smallest d
// and the given d marked.
Picture SensitivityCurve(const effect::Plan& plan, const effect::Sizes& sizes,
                         const std::optional<double>& d, char separator,
                         const plot::Palette& palette, plot::Size size = kSavedSize);

// The two groups' normal curves at d (A's mean d above B's), their overlap
// shaded.
Picture OverlapPicture(double d, char separator, const plot::Palette& palette,
                       plot::Size size = kSavedSize);

// U3, the overlap and the probability of superiority at d in Danish words,
// one sentence each; empty for a d that is not finite.
struct OverlapWords {
  std::string u3;
  std::string overlap;
  std::string superiority;
};
std::optional<OverlapWords> OverlapSentences(double d, char separator);

}  // namespace plan
