// SPDX-License-Identifier: GPL-3.0-or-later
#include "plan/pictures.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "effect/overlap.h"
#include "effect/plan.h"
#include "effect/text.h"
#include "plot/svg.h"

namespace plan {
namespace {

using effect::Fixed;

// Points of a curve: more than the 100 a smooth curve at this width needs.
constexpr int kCurvePoints = 121;

// The side margins are in the picture's drawing units. The text sizes are in the same units and
// also set the line spacing in TitledFrame.
constexpr double kMarginLeft = 80;
constexpr double kMarginRight = 24;
constexpr double kTitleText = 16;
constexpr double kSubtitleText = 13;
constexpr double kGroupText = 14;

constexpr int kPowerDecimals = effect::kPlanningPowerDecimals;
// The pictures give effects to three decimals, one less than the form's answers.
constexpr int kEffectDecimals = 3;

// Half values round away from zero, as in the form.
std::string Whole(double value) { return std::to_string(std::llround(value)); }

// "d = 0,50", "d_z = 0,50" or "d = 0,50 (r = 0,50)": what the user's d is.
std::string EffectName(const effect::Plan& plan) {
  // Only paired without r names the effect d_z. Paired with r, one group and two groups all name
  // it d.
  return plan.design == effect::PlanDesign::Paired && !plan.r ? "d_z" : "d";
}

// Pictures for the equivalence test differ in subtitle and sensitivity axis, and they set this
// flag by the plan's test.
bool Equivalence(const effect::Plan& plan) { return plan.test == effect::PlanTest::Equivalence; }

// The equivalence test's bounds: "grænser -0,50 til 0,50".
std::string BoundsText(const effect::Plan& plan, char separator) {
  // Both bounds are shown to two decimals in the user's separator.
  return "grænser " + Fixed(plan.lowerBound, 2, separator) + " til " +
         Fixed(plan.upperBound, 2, separator);
}

// For the equivalence test the true effect: "sand d = 0,00".
std::string EffectText(const effect::Plan& plan, double d, char separator) {
  // "sand " is added only for the equivalence test, where d is the true effect and not the one
  // tested against.
  std::string text =
      (Equivalence(plan) ? "sand " : "") + EffectName(plan) + " = " + Fixed(d, 2, separator);
  // Paired with r also shows r, because the same d gives a different power at each r.
  if (plan.design == effect::PlanDesign::Paired && plan.r) {
    text += " (r = " + Fixed(*plan.r, 2, separator) + ")";
  }
  return text;
}

// "α = 0,05, tosidet test"; "TOST, α = 0,05, grænser -0,50 til 0,50".
std::string TestText(const effect::Plan& plan, char separator) {
  // Alpha is fixed to three decimals before its trailing zeros are trimmed.
  std::string alpha = Fixed(plan.alpha, 3, separator);
  // 0,050 -> 0,05; 0,001 stays.
  while (alpha.back() == '0') alpha.pop_back();
  if (Equivalence(plan)) return "TOST, α = " + alpha + ", " + BoundsText(plan, separator);
  // Only tails 1 is called one-sided, and any other value is called two-sided.
  return "α = " + alpha + ", " + (plan.tails == 1 ? "ensidet" : "tosidet") + " test";
}

std::string SizesText(const effect::Plan& plan, const effect::Sizes& sizes) {
  // One group and paired designs have one count, so only nA is shown. Two groups show "nA + nB",
  // for example "20 + 21".
  if (plan.design != effect::PlanDesign::TwoGroups) return Whole(static_cast<double>(sizes.nA));
  return Whole(static_cast<double>(sizes.nA)) + " + " + Whole(static_cast<double>(sizes.nB));
}

// About one tick per 90 units of the axis, so that the tick texts keep apart
// on a narrow picture.
int TickAim(double width) {
  // The room between the margins is split into 90-unit pieces and clamped to 3–6 ticks. Width 600
  // gives 496/90, truncated to 5. Width 300 gives 2 and is raised to 3, and width 1000 gives 9 and
  // is cut to 6.
  return std::clamp(static_cast<int>((width - kMarginLeft - kMarginRight) / 90), 3, 6);
}

// The title lines on the canvas, broken where the canvas is narrow, and the
// frame inside the margins under them.
plot::Frame TitledFrame(plot::Canvas& canvas, const std::string& title, const std::string& subtitle,
                        const std::string& axisTitle, plot::Range x, plot::Range y) {
  const plot::Palette& palette = canvas.palette();
  const double middle = canvas.width() / 2;
  // Wrapped lines get 8 units of room on each side of the canvas.
  const double room = canvas.width() - 16;
  double baseline = 8;
  for (const std::string& line : plot::Wrapped(title, kTitleText, true, room)) {
    // Each title line goes down 1.2 text heights from the baseline that starts at 8, and each
    // subtitle line goes down 1.3.
    baseline += kTitleText * 1.2;
    canvas.Text({middle, baseline}, line, {palette.text, kTitleText, plot::Anchor::Middle, true});
  }
  baseline += 2;
  for (const std::string& line : plot::Wrapped(subtitle, kSubtitleText, false, room)) {
    baseline += kSubtitleText * 1.3;
    canvas.Text({middle, baseline}, line, {palette.text, kSubtitleText, plot::Anchor::Middle});
  }
  // The frame starts below the last subtitle line plus kMarkRoom, so labels on marks above the
  // frame do not run into the subtitle.
  const double top = baseline + 4 + plot::kMarkRoom;
  const double bottom = plot::XAxisHeight(axisTitle, canvas.width());
  // The frame's height is whatever is left between the titles and the axis area, whose height
  // depends on the axis title and the width.
  return plot::Frame(canvas, {kMarginLeft, top}, canvas.width() - kMarginLeft - kMarginRight,
                     canvas.height() - top - bottom, x, y);
}

std::vector<plot::Point> Points(const std::vector<effect::CurvePoint>& curve) {
  std::vector<plot::Point> points;
  points.reserve(curve.size());
  for (const effect::CurvePoint& p : curve) {
    // A point without a power becomes NaN, so each curve point keeps its own x.
    points.push_back({p.x, p.power ? *p.power : std::nan("")});
  }
  return points;
}

// The power at the first and the last point of a curve, in words.
std::string Ends(const std::vector<effect::CurvePoint>& curve, const std::string& before,
                 const std::string& after, int xDecimals, char separator) {
  // Whole x values, for counts, are printed without decimals. Other values use xDecimals in the
  // user's separator, and a missing power shows the unavailable text.
  const auto at = [&](const effect::CurvePoint& p) {
    const std::string x = xDecimals == 0 ? Whole(p.x) : Fixed(p.x, xDecimals, separator);
    return (p.power ? Fixed(*p.power, kPowerDecimals, separator)
                    : std::string(effect::kUnavailableText)) +
           " ved " + before + x + after;
  };
  // The curve must not be empty, and every caller returns early when it is.
  return "styrken går fra " + at(curve.front()) + " til " + at(curve.back()) + ".";
}

}  // namespace

plot::Picture PowerCurve(const effect::Plan& plan, double d,
                         const std::optional<effect::Sizes>& given, char separator,
                         const plot::Palette& palette, plot::Size size) {
  plot::Picture picture{"Styrkekurve", {}, {}, {}};
  // A non-finite d draws no curve, and the description says why.
  if (!std::isfinite(d)) {
    picture.description = "Ingen styrkekurve: angiv d.";
    return picture;
  }
  const effect::APriori planned = effect::SmallestSizes(plan, d);
  // A total of 0 stands for no given sizes. It only counts when given is set.
  const double givenTotal = given ? static_cast<double>(effect::TotalSize(plan, *given)) : 0;
  double end = 0;
  // The axis runs to twice the planned total, or to 1.25 times the given total if that is further.
  // For example, planned 128 and given 100 give max(256, 125) = 256.
  if (planned.total.value) end = 2 * *planned.total.value;
  if (given) end = std::max(end, 1.25 * givenTotal);
  // With no planned total and no given sizes, there is nothing to scale the axis to.
  if (!(end > 0)) {
    picture.description = "Ingen styrkekurve: ingen stikprøvestørrelse når den ønskede styrke.";
    return picture;
  }
  // The axis reaches at least 10 beyond the smallest possible total, so even tiny totals get a
  // span.
  end = std::max(end, static_cast<double>(effect::SmallestTotal(plan)) + 10);
  size = plot::DrawingSize(size);
  const int aim = TickAim(size.width);
  // The curve is computed over the rounded range, so it fills the axis from edge to edge.
  const plot::Range x = plot::Rounded({0, end}, aim);
  const auto curve = effect::PowerBySize(plan, d, x.from, x.to, kCurvePoints);
  if (curve.empty()) {
    picture.description = "Ingen styrkekurve.";
    return picture;
  }

  // Paired measurements are counted in pairs.
  const bool paired = plan.design == effect::PlanDesign::Paired;
  const std::string counted = paired ? " par" : " i alt";
  const std::string target = Fixed(plan.target, 2, separator);
  std::string words = std::string(paired ? "Styrken mod antallet af par ved "
                                         : "Styrken mod det samlede antal observationer ved ") +
                      EffectText(plan, d, separator) + ", " + TestText(plan, separator) + ": " +
                      Ends(curve, "", counted, 0, separator);
  // The sentence on the planned sizes needs both the total and the power. nB falls back to 0 for
  // designs with one group.
  if (planned.total.value && planned.power.value) {
    const effect::Sizes sizes{static_cast<std::int64_t>(*planned.nA.value),
                              planned.nB.value ? static_cast<std::int64_t>(*planned.nB.value) : 0};
    words += " Den ønskede styrke " + target + " nås ved " + Whole(*planned.total.value) + counted +
             " (" + SizesText(plan, sizes) + "), med styrken " +
             Fixed(*planned.power.value, kPowerDecimals, separator) + ".";
  }
  if (given) {
    const effect::Figure power = effect::PowerAt(plan, d, *given);
    words += " Ved de givne " + SizesText(plan, *given) + " er styrken " +
             (power.value ? Fixed(*power.value, kPowerDecimals, separator)
                          : std::string(effect::kUnavailableText)) +
             ".";
  }
  // The description doubles as the picture's text and is also handed to the canvas with the title.
  picture.description = words;

  const std::string title =
      std::string(paired ? "Styrke mod antal par ved " : "Styrke mod samlet antal ved ") +
      EffectText(plan, d, separator);
  plot::Canvas canvas(size.width, size.height, palette, title, words);
  const std::string axis = paired ? "Antal par" : "Samlet antal observationer";
  // Power is a share, so the y range is fixed at 0 to 1.
  plot::Frame frame = TitledFrame(canvas, title, TestText(plan, separator), axis, x, {0, 1});
  frame.XAxis(axis, separator, true, aim);
  frame.YAxis("Styrke", separator);
  frame.Curve(Points(curve), {palette.seriesA, 2.5});
  // The target line and the planned mark share the mark colour. The given sizes use series B's
  // colour.
  frame.HorizontalMark(plan.target, {palette.mark, 1.2, true}, "Ønsket styrke " + target);
  if (planned.total.value) {
    frame.VerticalMark(*planned.total.value, {palette.mark, 1.2, true},
                       "Planlagt: " + Whole(*planned.total.value));
  }
  if (given) {
    frame.VerticalMark(givenTotal, {palette.seriesB, 1.2, true}, "Givet: " + Whole(givenTotal));
  }
  // The finished SVG and the canvas's placed geometry both go into the picture.
  picture.svg = canvas.Svg();
  picture.geometry = canvas.Placed();
  return picture;
}

namespace {

// The equivalence test's sensitivity: power against the symmetric bound
// ±Δ at the sizes and the true effect, with the narrowest Δ that reaches the
// target and the given bounds (when symmetric) marked.
plot::Picture BoundSensitivityCurve(const effect::Plan& plan, const effect::Sizes& sizes, double d,
                                    char separator, const plot::Palette& palette, plot::Size size) {
  plot::Picture picture{"Sensitivitetskurve", {}, {}, {}};
  // The narrowest symmetric bound that reaches the target at these sizes and this true effect, if
  // there is one.
  const effect::Figure smallest = effect::SmallestBound(plan, sizes, d);
  // The bounds count as symmetric only when the lower is exactly minus the upper, for example -0.5
  // and 0.5. Only then do they lie on this ±Δ axis.
  const bool symmetric = plan.lowerBound == -plan.upperBound;
  double end = 0;
  // The axis reaches 2 × the narrowest Δ, 1.25 × the given symmetric bound and 2 × |true d|,
  // whichever is largest. For example, Δ 0.4, bounds ±0.5 and d 0 give max(0.8, 0.625, 0) = 0.8.
  if (smallest.value) end = 2 * *smallest.value;
  if (symmetric) end = std::max(end, 1.25 * plan.upperBound);
  end = std::max(end, 2 * std::fabs(d));
  // An infinite end is refused as well as a zero one, so the rounded range stays finite.
  if (!(end > 0) || !std::isfinite(end)) {
    picture.description = "Ingen sensitivitetskurve.";
    return picture;
  }
  size = plot::DrawingSize(size);
  const int aim = TickAim(size.width);
  const plot::Range x = plot::Rounded({0, end}, aim);
  const auto curve = effect::PowerByBound(plan, sizes, d, x.from, x.to, kCurvePoints);
  if (curve.empty()) {
    picture.description = "Ingen sensitivitetskurve.";
    return picture;
  }
  // Alpha is trimmed as in TestText, but the bounds are left out of this subtitle because they are
  // the x axis here.
  std::string alpha = Fixed(plan.alpha, 3, separator);
  while (alpha.back() == '0') alpha.pop_back();
  const std::string subtitle = "TOST, α = " + alpha + ", " + EffectText(plan, d, separator);
  const std::string target = Fixed(plan.target, 2, separator);
  std::string words = "Styrken mod den symmetriske grænse ±Δ ved " + SizesText(plan, sizes) +
                      " observationer, " + subtitle + ": " +
                      Ends(curve, "Δ = ", "", kEffectDecimals, separator);
  if (smallest.value) {
    words += " Den ønskede styrke " + target +
             " nås ved Δ = " + Fixed(*smallest.value, kPowerDecimals, separator) + ".";
  }
  // The power at the given bounds is reported only when they are symmetric, since only then is
  // that a point on this curve.
  if (symmetric) {
    const effect::Figure power = effect::PowerAt(plan, d, sizes);
    words += " Ved de givne grænser ±" + Fixed(plan.upperBound, kEffectDecimals, separator) +
             " er styrken " +
             (power.value ? Fixed(*power.value, kPowerDecimals, separator)
                          : std::string(effect::kUnavailableText)) +
             ".";
  }
  picture.description = words;

  const std::string title =
      "Styrke mod grænsen ±Δ ved " + SizesText(plan, sizes) + " observationer";
  plot::Canvas canvas(size.width, size.height, palette, title, words);
  const std::string axis = "Symmetrisk grænse Δ i " + EffectName(plan);
  plot::Frame frame = TitledFrame(canvas, title, subtitle, axis, x, {0, 1});
  frame.XAxis(axis, separator, true, aim);
  frame.YAxis("Styrke", separator);
  frame.Curve(Points(curve), {palette.seriesA, 2.5});
  frame.HorizontalMark(plan.target, {palette.mark, 1.2, true}, "Ønsket styrke " + target);
  // The narrowest Δ is marked to three decimals, in the mark colour.
  if (smallest.value) {
    frame.VerticalMark(*smallest.value, {palette.mark, 1.2, true},
                       "Snævreste Δ: " + Fixed(*smallest.value, 3, separator));
  }
  // The given symmetric bound is marked at its upper value, in series B's colour.
  if (symmetric) {
    frame.VerticalMark(plan.upperBound, {palette.seriesB, 1.2, true},
                       "Givet: " + Fixed(plan.upperBound, 3, separator));
  }
  picture.svg = canvas.Svg();
  picture.geometry = canvas.Placed();
  return picture;
}

}  // namespace

plot::Picture SensitivityCurve(const effect::Plan& plan, const effect::Sizes& sizes,
                               const std::optional<double>& d, char separator,
                               const plot::Palette& palette, plot::Size size) {
  // In the equivalence test, a missing true effect counts as 0.
  if (Equivalence(plan)) {
    return BoundSensitivityCurve(plan, sizes, d.value_or(0), separator, palette, size);
  }
  plot::Picture picture{"Sensitivitetskurve", {}, {}, {}};
  // The smallest effect that reaches the target at these sizes, if there is one.
  const effect::Figure smallest = effect::SmallestEffect(plan, sizes);
  double end = 0;
  if (smallest.value) end = 2 * *smallest.value;
  // The axis runs from 0, so only |d| matters. It reaches at least 1.25 × |d| beyond twice the
  // smallest effect, for example max(0.56, 0.625) for a smallest effect of 0.28 and d = -0.5.
  if (d && std::isfinite(*d)) end = std::max(end, 1.25 * std::fabs(*d));
  // With neither a smallest effect nor a finite d, there is no width to draw.
  if (!(end > 0)) {
    picture.description = "Ingen sensitivitetskurve.";
    return picture;
  }
  size = plot::DrawingSize(size);
  const int aim = TickAim(size.width);
  const plot::Range x = plot::Rounded({0, end}, aim);
  const auto curve = effect::PowerByEffect(plan, sizes, x.from, x.to, kCurvePoints);
  if (curve.empty()) {
    picture.description = "Ingen sensitivitetskurve.";
    return picture;
  }

  const std::string name = EffectName(plan);
  const std::string target = Fixed(plan.target, 2, separator);
  std::string subtitle = TestText(plan, separator);
  // r goes into the subtitle, not the name, because the axis is in d between the conditions.
  if (plan.design == effect::PlanDesign::Paired && plan.r) {
    subtitle += ", r = " + Fixed(*plan.r, 2, separator);
  }
  std::string words = "Styrken mod " + name + " ved " + SizesText(plan, sizes) +
                      " observationer, " + subtitle + ": " +
                      Ends(curve, name + " = ", "", kEffectDecimals, separator);
  if (smallest.value) {
    words += " Den ønskede styrke " + target + " nås ved " + name + " = " +
             Fixed(*smallest.value, kPowerDecimals, separator) + ".";
  }
  // A non-finite d is treated as no d: it gets no sentence and no mark.
  if (d && std::isfinite(*d)) {
    const effect::Figure power = effect::PowerAt(plan, *d, sizes);
    words += " Ved " + name + " = " + Fixed(*d, kEffectDecimals, separator) + " er styrken " +
             (power.value ? Fixed(*power.value, kPowerDecimals, separator)
                          : std::string(effect::kUnavailableText)) +
             ".";
  }
  picture.description = words;

  const std::string title =
      "Styrke mod " + name + " ved " + SizesText(plan, sizes) + " observationer";
  plot::Canvas canvas(size.width, size.height, palette, title, words);
  const std::string axis = "Effektstørrelse " + name;
  plot::Frame frame = TitledFrame(canvas, title, subtitle, axis, x, {0, 1});
  frame.XAxis(axis, separator, true, aim);
  frame.YAxis("Styrke", separator);
  frame.Curve(Points(curve), {palette.seriesA, 2.5});
  frame.HorizontalMark(plan.target, {palette.mark, 1.2, true}, "Ønsket styrke " + target);
  if (smallest.value) {
    frame.VerticalMark(*smallest.value, {palette.mark, 1.2, true},
                       "Mindste " + name + ": " + Fixed(*smallest.value, 3, separator));
  }
  if (d && std::isfinite(*d)) {
    // The mark sits at |d|, so a negative d lands on the drawn axis.
    frame.VerticalMark(std::fabs(*d), {palette.seriesB, 1.2, true},
                       "Givet: " + Fixed(std::fabs(*d), 3, separator));
  }
  picture.svg = canvas.Svg();
  picture.geometry = canvas.Placed();
  return picture;
}

std::optional<OverlapWords> OverlapSentences(double d, char separator) {
  // When OverlapAt gives nothing there are no sentences, and OverlapPicture shows its "d missing"
  // text.
  const auto overlap = effect::OverlapAt(d);
  if (!overlap) return std::nullopt;
  // Shares become percentages with one decimal and the user's separator: 0.691 becomes "69,1 %"
  // with ','.
  const auto percent = [&](double share) { return Fixed(100 * share, 1, separator) + " %"; };
  return OverlapWords{
      "Cohens U3: " + percent(overlap->u3) + " af gruppe A ligger over middelværdien i gruppe B.",
      "Overlap: de to fordelinger har " + percent(overlap->overlap) + " af deres areal til fælles.",
      "Sandsynligheden for at et tilfældigt medlem af gruppe A ligger over et tilfældigt medlem "
      "af gruppe B: " +
          percent(overlap->superiority) + "."};
}

plot::Picture OverlapPicture(double d, char separator, const plot::Palette& palette,
                             plot::Size size) {
  plot::Picture picture{"Overlap", {}, {}, {}};
  const auto words = OverlapSentences(d, separator);
  if (!words) {
    picture.description = "Intet overlap at vise: d mangler.";
    return picture;
  }
  // The title shows d to two decimals, and the description uses kEffectDecimals.
  const std::string effectText = "d = " + Fixed(d, 2, separator);
  picture.description = "To normalfordelinger med samme spredning, gruppe A's middelværdi " +
                        Fixed(d, kEffectDecimals, separator) +
                        " standardafvigelser over gruppe B's. " + words->u3 + " " + words->overlap +
                        " " + words->superiority;

  // Group B at 0, group A at d, each with 3.5 standard deviations beside.
  size = plot::DrawingSize(size);
  // Ticks aim at one per 60 units, clamped to 4–8. Width 600 gives 496/60, truncated to 8.
  const int aim =
      std::clamp(static_cast<int>((size.width - kMarginLeft - kMarginRight) / 60), 4, 8);
  // The range covers both means with 3.5 standard deviations beyond each. For example, d = 0.8
  // gives -3.5 to 4.3 before rounding, and a negative d widens it to the left.
  const plot::Range x = plot::Rounded({std::min(0.0, d) - 3.5, std::max(0.0, d) + 3.5}, aim);
  constexpr int kPoints = 241;
  std::vector<plot::Point> a, b, shared;
  shared.reserve(kPoints + 2);
  for (int i = 0; i < kPoints; ++i) {
    // The points are evenly spaced and include both ends of the rounded range.
    const double at = x.from + (x.to - x.from) * i / (kPoints - 1);
    // Both groups have unit spread: A is centred at d and B at 0.
    const double fa = effect::NormalDensity(at - d);
    const double fb = effect::NormalDensity(at);
    a.push_back({at, fa});
    b.push_back({at, fb});
    // The overlap's outline is the lower of the two densities at each x.
    shared.push_back({at, std::min(fa, fb)});
  }

  const std::string title = "Overlap ved " + effectText;
  plot::Canvas canvas(size.width, size.height, palette, title, picture.description);
  const std::string axis = "Standardafvigelser fra gruppe B's middelværdi";
  // The y range of 0 to 0.45 holds the normal density's peak of about 0.4, with room above it.
  plot::Frame frame = TitledFrame(canvas, title, words->overlap, axis, x, {0, 0.45});
  // The shaded overlap first, under the curves: the frame's points closed
  // along the baseline.
  std::vector<plot::Point> area;
  area.reserve(shared.size() + 2);
  // The outline is closed along the baseline at both ends of the range, so the polygon fills down
  // to 0.
  area.push_back(frame.At(x.from, 0));
  for (const plot::Point& p : shared) area.push_back(frame.At(p.x, p.y));
  area.push_back(frame.At(x.to, 0));
  // The shading is drawn before the axis and curves, so they lie on top of it.
  canvas.Polygon(area, palette.shade, 0.45);
  frame.XAxis(axis, separator, false, aim);
  frame.Curve(b, {palette.seriesB, 2.5});
  frame.Curve(a, {palette.seriesA, 2.5});
  // Each label beside its peak on the outer side, or higher up its flank
  // where the other curve or label is in the way.
  const bool aRight = d >= 0;
  // Candidate spots run from the peak outward, at 0 to 2 standard deviations and at the curve's
  // height there. Each is shifted 8 units outward and 6 up and anchored so the text runs away from
  // the curve. Label gets them in this order.
  const auto flank = [&](double mean, bool right) {
    std::vector<plot::Spot> spots;
    for (const double sd : {0.0, 0.5, 0.8, 1.1, 1.4, 1.7, 2.0}) {
      const double at = mean + (right ? sd : -sd);
      const plot::Point p = frame.At(at, effect::NormalDensity(sd));
      spots.push_back(
          {{p.x + (right ? 8 : -8), p.y - 6}, right ? plot::Anchor::Start : plot::Anchor::End});
    }
    return spots;
  };
  // Labels may go anywhere across the canvas's width, from 1.5 text heights above the frame down
  // to its bottom.
  const plot::Box within{0, frame.Area().top - kGroupText * 1.5, canvas.width(),
                         frame.Area().height + kGroupText * 1.5};
  // A's label goes on the side away from B: to the right when d ≥ 0, with B's on the other side.
  canvas.Label("Gruppe A", {palette.seriesA, kGroupText, plot::Anchor::Start, true},
               flank(d, aRight), within);
  canvas.Label("Gruppe B", {palette.seriesB, kGroupText, plot::Anchor::Start, true},
               flank(0, !aRight), within);
  picture.svg = canvas.Svg();
  picture.geometry = canvas.Placed();
  return picture;
}

}  // namespace plan
