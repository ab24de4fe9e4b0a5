// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "effect/plan.h"
#include "plot/picture.h"
#include "plot/svg.h"

// The planning's pictures and the overlap of two groups, each drawn once as
// SVG text for the desktop, the page and the command line, with its figures
// also in words for a screen reader. Texts are Danish; numbers in the
// pictures and words use the separator passed in.

namespace plan {

// Power against the total size at d, from the smallest total to about twice
// the planned total (the a priori answer) or past the given sizes, with the
// target power and the planned total marked (and the given total, if any).
plot::Picture PowerCurve(const effect::Plan& plan, double d,
                         const std::optional<effect::Sizes>& given, char separator,
                         const plot::Palette& palette, plot::Size size = plot::kSavedSize);

// Power against d at the sizes, from 0 to about twice the smallest
// detectable d (or past the given d), with the target power, the smallest d
// and the given d marked. For the equivalence test (d the true effect):
// power against the symmetric bound ±Δ, with the narrowest Δ reaching the
// target and the given bounds, when symmetric, marked. The power curve's
// texts name the test and its bounds then.
plot::Picture SensitivityCurve(const effect::Plan& plan, const effect::Sizes& sizes,
                               const std::optional<double>& d, char separator,
                               const plot::Palette& palette, plot::Size size = plot::kSavedSize);

// The two groups' normal curves at d (A's mean d above B's), their overlap
// shaded.
plot::Picture OverlapPicture(double d, char separator, const plot::Palette& palette,
                             plot::Size size = plot::kSavedSize);

// U3, the overlap and the probability of superiority at d in Danish words,
// one sentence each; empty for a d that is not finite.
struct OverlapWords {
  std::string u3;
  std::string overlap;
  std::string superiority;
};
std::optional<OverlapWords> OverlapSentences(double d, char separator);

}  // namespace plan
