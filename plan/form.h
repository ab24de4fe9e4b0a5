// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "effect/effect.h"
#include "effect/plan.h"
#include "plan/pictures.h"
#include "plot/svg.h"

// The planning form without Qt: the texts the user typed in, the three
// answers, the pictures and the messages out. The window's form model
// (core::PlanForm) shows what Answer gives in both editions; the command
// line shares its checks.

namespace plan {

// The designs in the order the form offers them.
enum class FormDesign { TwoGroups, OneGroup, PairedDz, PairedWithR };
inline constexpr std::array<std::string_view, 4> kDesignNames = {
    "To uafhængige grupper",
    "Én gruppe mod 0",
    "Parrede målinger, givet d_z",
    "Parrede målinger, givet d og r",
};

// The sides of the test in the order the form offers them (tails 2, then 1).
inline constexpr std::array<std::string_view, 2> kTailNames = {"Tosidet", "Ensidet"};

// The tests in the order the form offers them (effect::PlanTest's order).
inline constexpr std::array<std::string_view, 2> kTestNames = {"t-test (forskel)",
                                                               "Ækvivalens (TOST)"};

struct FormInput {
  FormDesign design = FormDesign::TwoGroups;
  int tails = 2;
  // The texts as typed, in the user's decimal separator; empty d or sizes
  // leave the questions that need them unanswered.
  std::string alpha;
  std::string power;  // the target power
  std::string ratio;
  std::string r;
  std::string d;
  std::string nA;
  std::string nB;  // two groups; empty: ceil(ratio nA)
  // The equivalence test: the true effect and the bounds in d (an empty
  // upper bound: the lower one's mirror around 0). d and the sides are the
  // t test's.
  effect::PlanTest test = effect::PlanTest::Difference;
  std::string trueEffect;
  std::string lower;
  std::string upper;
};

// The defaults: two groups, alpha 0.05, two-sided, power 0.80, ratio 1; for
// the equivalence test a true effect of 0 and bounds -0.5 and 0.5.
FormInput DefaultInput(char separator);

// The form as the last successful computation leaves it: its effect (d, or
// g when the user chose g) to the last digit, its sizes (halves from degrees
// of freedom split into the whole numbers below and above) and its design;
// the rest as in `current`, the form as the user left it. A design the
// study's d fits is kept: paired with r for two groups, d_z for one group
// (whose size is then the number of pairs).
FormInput StartFrom(const FormInput& current, const effect::Inputs& inputs, double effect,
                    char separator);
// The same from the defaults.
FormInput StartFrom(const effect::Inputs& inputs, double effect, char separator);

// What the form shows for a design: which fields, and the captions that
// name the effect and the sizes ("&" before an access letter).
struct FormShape {
  bool equivalence = false;  // the true effect and the bounds instead of d and the sides
  bool ratio = true;         // the ratio nB/nA
  bool sizeB = true;         // the size of group B, its input and its answer
  bool correlation = false;  // r, for paired with d between the conditions
  std::string effectLabel;   // "&Effektstørrelse d"
  std::string sizeALabel;    // "Antal i gruppe &A" or "&Antal"
  std::string nACaption;     // "Mindste antal i gruppe A", "Mindste antal" or "... par"
  std::string totalCaption;  // "Antal i alt", or "Antal par" for paired measurements
  std::string dMinCaption;   // "Mindste påviselige d"
  std::string powerCaption;  // "Styrke ved d og antal"
};
FormShape ShapeOf(FormDesign design, effect::PlanTest test = effect::PlanTest::Difference);

// The caption of a field, as messages name it.
std::string EffectCaption(FormDesign design);  // "d" or "d_z"
std::string SizeCaption(FormDesign design, bool groupB);

struct FormAnswer {
  // One line per input that is wrong, naming the field ("α: ...").
  std::vector<std::string> problems;
  // A priori: sizes as whole numbers, the power reached; "–" without one.
  std::string nA, nB, total, powerReached;
  std::string aprioriNote;  // why there are no sizes, or empty
  // Sensitivity: the smallest d; for the equivalence test the narrowest
  // symmetric bounds, "±0,512".
  std::string dMin;
  std::string sensitivityNote;
  // The power of the given d and sizes.
  std::string power;
  std::string powerNote;
  // Without d the power curve says why and the view offers the sensitivity
  // curve, which needs no d.
  plot::Picture powerCurve;
  bool offerSensitivity = false;
  plot::Picture sensitivityCurve;
};

// The pictures drawn at `size` (the place the view shows them in).
FormAnswer Answer(const FormInput& input, char separator, const plot::Palette& palette,
                  plot::Size size = plot::kSavedSize);

// --- the checks the form and the command line share: each gives the
// problem with a value, without the field's name, or nothing.

std::optional<std::string> AlphaProblem(double alpha, char separator);
std::optional<std::string> TargetProblem(double target, double alpha, char separator);
std::optional<std::string> RatioProblem(double ratio, char separator);
std::optional<std::string> CorrelationProblem(double r, char separator);
// An effect that must give a sample size: not 0.
std::optional<std::string> EffectForSizeProblem(double d);
std::string NotANumber(std::string_view text);
std::string NotASize(std::string_view text);

// Why the a priori sizes are missing, in words ("" when they are there).
std::string APrioriNote(const effect::APriori& answer);

}  // namespace plan
