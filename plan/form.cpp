// SPDX-License-Identifier: GPL-3.0-or-later
#include "plan/form.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "effect/plan.h"
#include "effect/text.h"
#include "platform/convert.h"
#include "platform/exceptions.h"
#include "platform/format.h"

namespace plan {
namespace {

using effect::Fixed;

// Power is shown with the same number of decimals as the planning library uses, so the form's
// figures match those in the pictures' texts.
constexpr int kPowerDecimals = effect::kPlanningPowerDecimals;
// The form shows the smallest effect and the equivalence bound to four decimals. The pictures use
// three.
constexpr int kEffectDecimals = 4;

// Every answer that cannot be given shows the library's own text for a missing figure.
std::string Unavailable() { return std::string(effect::kUnavailableText); }

// Only spaces and tabs count as blank, and an empty text is blank too. A line break or any other
// character makes the field non-blank, so it is read as a value and fails as a number.
bool Blank(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

// llround rounds halves away from zero: 20.5 gives "21" and -2.5 gives "-3".
std::string Whole(double value) { return std::to_string(std::llround(value)); }

// The shortest text that reads back as the same double, so that a value
// handed on from another window gives the same figures here.
std::string Exact(double value, char separator) {
  // The text is read back with a point, so the digits are tried before the point is replaced. If
  // neither 15 nor 16 digits gives the same double, the 17-digit text is kept.
  std::string text;
  for (int digits = 15; digits <= 17; ++digits) {
    text = rtl::FormatGeneral(value, digits);
    if (rtl::StrToFloat(text, '.') == value) break;
  }
  // Only at the end is the point replaced by the user's separator. With separator '.' the text is
  // unchanged.
  for (char& c : text) {
    if (c == '.') c = separator;
  }
  return text;
}

// The designs a study's d fits: d between two groups (or two conditions
// with their correlation), or d of one group (or of the differences).
bool FitsStudy(FormDesign design, effect::Design study) {
  // A study with two groups also fits paired with r, because there d is between the conditions.
  // Every other study design fits one group or d_z.
  if (study == effect::Design::TwoGroups) {
    return design == FormDesign::TwoGroups || design == FormDesign::PairedWithR;
  }
  return design == FormDesign::OneGroup || design == FormDesign::PairedDz;
}

// A missing power shows the unavailable text. Otherwise it is fixed to kPowerDecimals in the
// user's separator.
std::string ShownPower(const effect::Figure& figure, char separator) {
  return figure.value ? Fixed(*figure.value, kPowerDecimals, separator) : Unavailable();
}

// A present size is rounded half away from zero by Whole.
std::string ShownSize(const effect::Figure& figure) {
  return figure.value ? Whole(*figure.value) : Unavailable();
}

// A text read as a number, or the problem with it.
struct Read {
  // Number sets exactly one of the two fields.
  std::optional<double> value;
  std::optional<std::string> problem;
};

// Only the converter's EConvertError becomes the NotANumber message. Any other exception passes on
// to the caller.
Read Number(std::string_view text, char separator) {
  try {
    return {rtl::StrToFloat(text, separator), std::nullopt};
  } catch (const rtl::EConvertError&) {
    return {std::nullopt, NotANumber(text)};
  }
}

struct ReadSize {
  std::optional<std::int64_t> value;
  std::optional<std::string> problem;
};

// Text the converter refuses and whole numbers below kSmallestPlanSize both give the same NotASize
// message.
ReadSize Size(std::string_view text) {
  try {
    const std::int32_t n = rtl::StrToInt(text);
    if (n >= effect::kSmallestPlanSize) return {n, std::nullopt};
  } catch (const rtl::EConvertError&) {
  }
  return {std::nullopt, NotASize(text)};
}

// Both paired form designs become the library's Paired. The plan tells them apart only by whether
// r is set, which Answer does for PairedWithR alone. A value outside the enum falls through to
// TwoGroups.
effect::PlanDesign DesignOf(FormDesign design) {
  switch (design) {
    case FormDesign::OneGroup:
      return effect::PlanDesign::OneGroup;
    case FormDesign::PairedDz:
    case FormDesign::PairedWithR:
      return effect::PlanDesign::Paired;
    case FormDesign::TwoGroups:
      break;
  }
  return effect::PlanDesign::TwoGroups;
}

}  // namespace

// Alpha 0 is refused and kLargestAlpha itself is accepted. A NaN fails both comparisons and gets
// the message.
std::optional<std::string> AlphaProblem(double alpha, char separator) {
  if (alpha > 0 && alpha <= effect::kLargestAlpha) return std::nullopt;
  return "skal ligge over 0 og højst " + Fixed(effect::kLargestAlpha, 1, separator);
}

// The target must be strictly above alpha and strictly below 1. Alpha is shown to four decimals
// with its trailing zeros trimmed: with ',' alpha 0.05 becomes "0,0500" and then "0,05".
std::optional<std::string> TargetProblem(double target, double alpha, char separator) {
  if (target > alpha && target < 1) return std::nullopt;
  std::string level = Fixed(alpha, 4, separator);
  while (level.back() == '0') level.pop_back();
  // When trimming leaves only the separator at the end, it goes too. For example, "0,1000" trims
  // to "0,1", and a text like "1,0000" would end as "1".
  if (!std::isdigit(static_cast<unsigned char>(level.back()))) level.pop_back();
  return "skal ligge over α (" + level + ") og under 1";
}

// Both limits are allowed. The message shows the lower one to two decimals and the upper one as a
// whole number.
std::optional<std::string> RatioProblem(double ratio, char separator) {
  if (ratio >= effect::kSmallestRatio && ratio <= effect::kLargestRatio) return std::nullopt;
  return "skal ligge fra " + Fixed(effect::kSmallestRatio, 2, separator) + " til " +
         Whole(effect::kLargestRatio);
}

// Both -1 and 1 are refused. The separator is not needed, because the message has no decimals in
// it.
std::optional<std::string> CorrelationProblem(double r, char /*separator*/) {
  if (r > -1 && r < 1) return std::nullopt;
  return "skal ligge mellem -1 og 1 (begge udelukket)";
}

// Only exactly 0 is refused. Any other value, however small or negative, passes.
std::optional<std::string> EffectForSizeProblem(double d) {
  if (d != 0) return std::nullopt;
  return "ved d = 0 når ingen stikprøvestørrelse en styrke over α";
}

// The text is quoted as typed, with no trimming.
std::string NotANumber(std::string_view text) {
  return "'" + std::string(text) + "' er ikke et tal";
}

std::string NotASize(std::string_view text) {
  return "'" + std::string(text) + "' er ikke et helt tal fra " +
         std::to_string(effect::kSmallestPlanSize) + " til " + std::to_string(effect::kLargestSize);
}

// NeedsSizes and NotComputable share the general message through the break. So does any value
// outside the enum, through the final return.
std::string APrioriNote(const effect::APriori& answer) {
  switch (answer.nA.missing) {
    case effect::Missing::None:
      return {};
    case effect::Missing::NoEffect:
      return "Ved d = 0 når ingen stikprøvestørrelse en styrke over α.";
    case effect::Missing::BeyondLargestSize:
      return "Den ønskede styrke kræver mere end " + std::to_string(effect::kLargestSize) +
             " observationer i en gruppe.";
    case effect::Missing::NeedsSizes:
    case effect::Missing::NotComputable:
      break;
  }
  return "Antallet kan ikke beregnes.";
}

// The numbers go through Fixed, so they appear in the user's separator. d, nA and nB stay empty,
// which leaves the questions that need them unanswered until the user types them.
FormInput DefaultInput(char separator) {
  FormInput input;
  input.alpha = Fixed(0.05, 2, separator);
  input.power = Fixed(0.80, 2, separator);
  input.ratio = "1";
  input.r = Fixed(0.5, 1, separator);
  input.trueEffect = "0";
  input.lower = Fixed(-0.5, 1, separator);
  input.upper = Fixed(0.5, 1, separator);
  return input;
}

// The defaults act as the current form, so every field that StartFrom does not set keeps its
// default.
FormInput StartFrom(const effect::Inputs& inputs, double effect, char separator) {
  return StartFrom(DefaultInput(separator), inputs, effect, separator);
}

FormInput StartFrom(const FormInput& current, const effect::Inputs& inputs, double effect,
                    char separator) {
  // The copy keeps alpha, power, ratio, r, the sides and the test fields as in current. Only the
  // design, d and the sizes can change.
  FormInput input = current;
  const bool two = inputs.design == effect::Design::TwoGroups;
  // A design that does not fit the study's d is replaced by the plain one: two groups, or one
  // group.
  if (!FitsStudy(current.design, inputs.design)) {
    input.design = two ? FormDesign::TwoGroups : FormDesign::OneGroup;
  }
  // A non-finite effect leaves d empty, so the a priori question stays unanswered rather than
  // showing "nan".
  input.d = std::isfinite(effect) ? Exact(effect, separator) : std::string();
  // Pairs with a correlation are not the study's two groups: their number
  // stays the user's.
  if (input.design == FormDesign::PairedWithR) return input;
  // The old sizes are cleared first, so a study without known sizes leaves the size fields empty
  // instead of keeping the user's previous ones.
  input.nA.clear();
  input.nB.clear();
  if (inputs.sizesKnown) {
    if (two) {
      // Sizes from degrees of freedom may be halves: the same total in whole numbers.
      const double total = std::round(inputs.nA + inputs.nB);
      // Rounding the total and flooring A keeps the sum whole. For example, nA = nB = 20.5 gives
      // total 41, A = 20 and B = 21.
      const double a = std::floor(inputs.nA);
      input.nA = Whole(a);
      input.nB = Whole(total - a);
    } else {
      // A single size is rounded half away from zero, so 30.5 becomes 31.
      input.nA = Whole(inputs.nA);
    }
  }
  return input;
}

FormShape ShapeOf(FormDesign design, effect::PlanTest test) {
  // The ratio field and the B size field only exist for two groups. Every other design works with
  // a single count.
  const bool two = design == FormDesign::TwoGroups;
  const std::string effect = EffectCaption(design);
  FormShape shape;
  shape.equivalence = test == effect::PlanTest::Equivalence;
  shape.ratio = two;
  shape.sizeB = two;
  shape.correlation = design == FormDesign::PairedWithR;
  // The "&" marks the keyboard access letter in the label.
  shape.effectLabel = "&Effektstørrelse " + effect;
  // Paired measurements are counted in pairs.
  const bool paired = design == FormDesign::PairedDz || design == FormDesign::PairedWithR;
  shape.sizeALabel = two ? "Antal i gruppe &A" : (paired ? "&Antal par" : "&Antal");
  shape.nACaption =
      two ? "Mindste antal i gruppe A" : (paired ? "Mindste antal par" : "Mindste antal");
  shape.totalCaption = paired ? "Antal par" : "Antal i alt";
  shape.dMinCaption = "Mindste påviselige " + effect;
  shape.powerCaption = "Styrke ved " + effect + " og antal";
  // For the equivalence test, the sensitivity and power captions name the bounds rather than the
  // effect.
  if (shape.equivalence) {
    shape.dMinCaption = "Snævreste symmetriske grænser ±Δ";
    shape.powerCaption = "Styrke ved grænserne og antal";
  }
  return shape;
}

std::string EffectCaption(FormDesign design) {
  return design == FormDesign::PairedDz ? "d_z" : "d";
}

std::string SizeCaption(FormDesign design, bool groupB) {
  // Every other design than two groups has a single size field, so its messages name it plainly.
  if (design != FormDesign::TwoGroups) return "Antal";
  return groupB ? "Antal i gruppe B" : "Antal i gruppe A";
}

namespace {

// The true effect and the bounds of the equivalence test, each checked;
// an empty upper bound mirrors the lower one.
template <typename Problem>
void EquivalenceSettings(const FormInput& input, effect::Plan& plan, bool& valid, char separator,
                         const Problem& problem) {
  // A blank field is reported as missing, and an unreadable one with the number problem. Either
  // way, valid is cleared and no value comes back.
  const auto number = [&](std::string_view field,
                          const std::string& text) -> std::optional<double> {
    if (Blank(text)) {
      problem(field, "mangler");
      valid = false;
      return std::nullopt;
    }
    const Read read = Number(text, separator);
    if (read.problem) {
      problem(field, *read.problem);
      valid = false;
    }
    return read.value;
  };
  // The true effect is only checked here. TrueEffect reads it again when the answers are computed.
  const bool truth = number("Sand effekt", input.trueEffect).has_value();
  const std::optional<double> lower = number("Nedre grænse", input.lower);
  std::optional<double> upper;
  // A blank upper bound is not a problem, so it is never passed to number.
  if (!Blank(input.upper)) upper = number("Øvre grænse", input.upper);
  // If any field failed, the problem is already reported, and the plan's bounds are left unset.
  if (!truth || !lower || (!Blank(input.upper) && !upper)) return;
  // Without an upper bound the bounds are ±|lower|: a lower bound of -0.5 or 0.5 both give -0.5 to
  // 0.5.
  const double low = upper ? *lower : -std::fabs(*lower);
  const double high = upper ? *upper : std::fabs(*lower);
  // Equal bounds are refused, such as a lower bound of 0 with the upper left blank. Reversed
  // bounds and NaN are refused too.
  if (!(low < high)) {
    problem("Grænserne", "den nedre skal ligge under den øvre");
    valid = false;
    return;
  }
  // Paired with r the bounds are d between the conditions, as d is.
  plan.lowerBound = low;
  // The bounds are stored only after every check has passed.
  plan.upperBound = high;
}

// The true effect as typed (checked by EquivalenceSettings).
double TrueEffect(const FormInput& input, char separator) {
  // This is reached only when the plan is valid, so EquivalenceSettings has already accepted the
  // text. The fallback of 0 is never the reported value.
  return Number(input.trueEffect, separator).value.value_or(0);
}

// The three answers and the pictures of the equivalence test.
void EquivalenceAnswers(const FormInput& input, const effect::Plan& plan,
                        const std::optional<effect::Sizes>& sizes, bool sizesWrong, char separator,
                        const plot::Palette& palette, plot::Size size, FormAnswer& answer) {
  const double truth = TrueEffect(input, separator);
  const bool twoGroups = input.design == FormDesign::TwoGroups;
  // The smallest sizes are sought at the true effect, with the plan's bounds and target.
  const effect::APriori apriori = effect::SmallestSizes(plan, truth);
  answer.nA = ShownSize(apriori.nA);
  answer.nB = twoGroups ? ShownSize(apriori.nB) : std::string();
  answer.total = ShownSize(apriori.total);
  answer.powerReached = ShownPower(apriori.power, separator);
  // A NoEffect result here means the true effect is not inside the bounds. That gets its own
  // sentence instead of the t test's note about d = 0.
  answer.aprioriNote =
      apriori.nA.missing == effect::Missing::NoEffect
          ? "Den sande effekt skal ligge mellem grænserne, før en stikprøve kan nå en styrke."
          : APrioriNote(apriori);
  // The power curve needs no sizes. Given sizes only add their mark.
  answer.powerCurve = PowerCurve(plan, truth, sizes, separator, palette, size);
  if (sizes) {
    // The narrowest bound is shown as ±Δ at kEffectDecimals, or as unavailable.
    const effect::Figure bound = effect::SmallestBound(plan, *sizes, truth);
    answer.dMin =
        bound.value ? "±" + Fixed(*bound.value, kEffectDecimals, separator) : Unavailable();
    answer.sensitivityCurve = SensitivityCurve(plan, *sizes, truth, separator, palette, size);
    answer.power = ShownPower(effect::PowerAt(plan, truth, *sizes), separator);
  } else if (!sizesWrong) {
    answer.sensitivityNote = "Angiv antal.";
    answer.powerNote = "Angiv antal.";
    answer.sensitivityCurve = {
        "Sensitivitetskurve", {}, "Angiv antal for at se sensitivitetskurven.", {}};
  }
}

}  // namespace

FormAnswer Answer(const FormInput& input, char separator, const plot::Palette& palette,
                  plot::Size size) {
  FormAnswer answer;
  const std::string none = Unavailable();
  // Every figure starts as the unavailable text, so an early return shows dashes everywhere except
  // nB, which keeps its dash even for one group.
  answer.nA = answer.nB = answer.total = answer.powerReached = answer.dMin = answer.power = none;
  const bool twoGroups = input.design == FormDesign::TwoGroups;
  // Each problem line is the field's name, a colon and the check's words, for example "α:
  // mangler".
  const auto problem = [&](std::string_view field, const std::string& what) {
    answer.problems.push_back(std::string(field) + ": " + what);
  };

  // The settings every question needs.
  effect::Plan plan;
  plan.design = DesignOf(input.design);
  // Only exactly 1 gives a one-sided test. Any other value counts as two-sided.
  plan.tails = input.tails == 1 ? 1 : 2;
  bool planValid = true;
  // The lambda returns a value only when the text is not blank, reads as a number and passes its
  // range check. Any failure lists one problem and makes the plan invalid.
  const auto setting = [&](std::string_view field, const std::string& text,
                           auto check) -> std::optional<double> {
    if (Blank(text)) {
      problem(field, "mangler");
      planValid = false;
      return std::nullopt;
    }
    const Read read = Number(text, separator);
    std::optional<std::string> what = read.problem;
    if (!what) what = check(*read.value);
    if (what) {
      problem(field, *what);
      planValid = false;
      return std::nullopt;
    }
    return read.value;
  };
  // A wrong alpha leaves plan.alpha at the plan's default.
  if (const auto alpha =
          setting("α", input.alpha, [&](double v) { return AlphaProblem(v, separator); })) {
    plan.alpha = *alpha;
  }
  // Alpha is read before the target on purpose, so the target is checked against the alpha just
  // typed. When alpha was wrong, the target is checked against the plan's default alpha instead.
  const double alphaForTarget = plan.alpha;
  if (const auto target = setting("Ønsket styrke", input.power, [&](double v) {
        return TargetProblem(v, alphaForTarget, separator);
      })) {
    plan.target = *target;
  }
  // The ratio is read only for two groups, so a bad ratio text in another design is never
  // reported.
  if (twoGroups) {
    if (const auto ratio = setting("Forhold nB/nA", input.ratio,
                                   [&](double v) { return RatioProblem(v, separator); })) {
      plan.ratio = *ratio;
    }
  }
  // r is set only for paired with r. Its absence is what marks d_z in the plan.
  if (input.design == FormDesign::PairedWithR) {
    if (const auto r = setting("Korrelation r", input.r,
                               [&](double v) { return CorrelationProblem(v, separator); })) {
      plan.r = *r;
    }
  }

  // The effect and the sizes, each optional.
  std::optional<double> d;
  // dWrong separates an unreadable d, whose problem is listed, from a blank d, which only gets a
  // hint.
  bool dWrong = false;
  if (input.test == effect::PlanTest::Equivalence) {
    plan.test = effect::PlanTest::Equivalence;
    plan.tails = 1;  // each one-sided test at alpha
    EquivalenceSettings(input, plan, planValid, separator, problem);
  } else if (!Blank(input.d)) {
    const Read read = Number(input.d, separator);
    if (read.problem) {
      problem(EffectCaption(input.design), *read.problem);
      dWrong = true;
    } else {
      d = read.value;
    }
  }
  std::optional<effect::Sizes> sizes;
  bool sizesWrong = false;
  if (!Blank(input.nA)) {
    const ReadSize a = Size(input.nA);
    if (a.problem) {
      problem(SizeCaption(input.design, false), *a.problem);
      sizesWrong = true;
    } else if (!twoGroups) {
      // One group and paired designs have no second group, so nB is 0.
      sizes = effect::Sizes{*a.value, 0};
    } else if (Blank(input.nB)) {
      // A blank B is derived from the ratio, which is only trustworthy when every setting passed.
      if (planValid) sizes = effect::Sizes{*a.value, effect::SecondSize(plan.ratio, *a.value)};
    } else {
      const ReadSize b = Size(input.nB);
      if (b.problem) {
        problem(SizeCaption(input.design, true), *b.problem);
        sizesWrong = true;
      } else {
        sizes = effect::Sizes{*a.value, *b.value};
      }
    }
  } else if (twoGroups && !Blank(input.nB)) {
    problem(SizeCaption(input.design, false), "mangler");
    sizesWrong = true;
  }
  // The size and d problems are gathered before this return, so all wrong fields are listed
  // together even when a setting failed.
  if (!planValid) return answer;
  if (input.test == effect::PlanTest::Equivalence) {
    EquivalenceAnswers(input, plan, sizes, sizesWrong, separator, palette, size, answer);
    return answer;
  }

  // A priori.
  if (d) {
    // With a d, the smallest sizes, the power they reach and the power curve are computed whether
    // or not sizes were given.
    const effect::APriori apriori = effect::SmallestSizes(plan, *d);
    answer.nA = ShownSize(apriori.nA);
    if (twoGroups) answer.nB = ShownSize(apriori.nB);
    answer.total = ShownSize(apriori.total);
    answer.powerReached = ShownPower(apriori.power, separator);
    answer.aprioriNote = APrioriNote(apriori);
    answer.powerCurve = PowerCurve(plan, *d, sizes, separator, palette, size);
  } else if (!dWrong) {
    const std::string name = EffectCaption(input.design);
    answer.aprioriNote = "Angiv " + name + ".";
    answer.powerCurve = {"Styrkekurve",
                         {},
                         "Angiv " + name +
                             " for at se styrkekurven. Sensitivitetskurven viser "
                             "styrken mod " +
                             name + " ved de givne antal uden " + name + ".",
                         {}};
    answer.offerSensitivity = true;
  }
  // Designs without group B show an empty B answer instead of a dash.
  if (!twoGroups) answer.nB.clear();

  // Sensitivity and power.
  if (sizes) {
    // Sensitivity needs only the sizes, so it is computed even without d.
    const effect::Figure smallest = effect::SmallestEffect(plan, *sizes);
    answer.dMin = smallest.value ? Fixed(*smallest.value, kEffectDecimals, separator) : none;
    answer.sensitivityCurve = SensitivityCurve(plan, *sizes, d, separator, palette, size);
    if (d) {
      answer.power = ShownPower(effect::PowerAt(plan, *d, *sizes), separator);
    } else if (!dWrong) {
      answer.powerNote = "Angiv " + EffectCaption(input.design) + ".";
    }
  } else if (!sizesWrong) {
    answer.sensitivityNote = "Angiv antal.";
    answer.powerNote = "Angiv antal.";
    answer.sensitivityCurve = {
        "Sensitivitetskurve", {}, "Angiv antal for at se sensitivitetskurven.", {}};
  }
  return answer;
}

}  // namespace plan
