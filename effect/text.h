// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "effect/effect.h"

// The texts of the details: each figure as the window shows it, and the two
// lines for the clipboard. The decimal separator is the user's, passed in.

namespace effect {

// What the window shows for a figure without a value.
inline constexpr std::string_view kNeedsSizesText = "kræver antal observationer";
inline constexpr std::string_view kUnavailableText = "–";
// Why the sample sizes are missing, when one reason covers them.
inline constexpr std::string_view kNoEffectNote =
    "Ved d = 0 giver ingen stikprøvestørrelse en styrke over 0,05.";
inline constexpr std::string_view kBeyondLargestSizeNote =
    "Den ønskede styrke kræver mere end 2147483647 observationer.";

// The column names of the clipboard's header line, in their order.
inline constexpr std::array<std::string_view, 12> kClipboardHeader = {
    "d",      "g",     "d_nedre",      "d_øvre",        "g_nedre",
    "g_øvre", "se_d",  "power_eksakt", "power_program", "n_080",
    "n_090",  "n_095",
};

// `value` with `decimals` decimals and the given separator; "-0.000" is
// written "0.000".
std::string Fixed(double value, int decimals, char separator);

// The window's texts, one per figure (an interval as "lower til upper").
struct Texts {
  std::string d, g;
  std::string dInterval, gInterval;
  std::string seD;
  std::string powerExact, powerProgram;
  std::array<std::string, 3> sampleSize;
  std::string sampleSizeNote;  // empty unless a reason covers missing sizes
};

Texts ShownTexts(const Figures& figures, char separator);

// The caption of the sample size for kTargetPowers[target]: per group for
// two groups ("Antal pr. gruppe for styrke 0,80"), in all for one.
std::string SampleSizeCaption(Design design, std::size_t target, char separator);

// Header line and value line, tab-separated, each ended by a line feed; the
// values with at least 6 significant digits, an empty cell where a figure
// has no value.
std::string ClipboardText(const Figures& figures, char separator);

}  // namespace effect
