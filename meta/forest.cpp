// SPDX-License-Identifier: GPL-3.0-or-later
#include "meta/forest.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "effect/text.h"

namespace meta {
namespace {

// Columns: labels, the plot, then the figures and the weight.
constexpr double kLabelWidth = 230;
// The plot column starts where the labels end, at 230, and runs to 590. The figures column starts
// 20 px beyond it (230 + 360 + 20 = 610). The weight column is right-aligned 14 px inside the
// right edge (860 − 14 = 846).
constexpr double kPlotWidth = 360;
constexpr double kFiguresX = kLabelWidth + kPlotWidth + 20;
constexpr double kWeightX = kForestWidth - 14;
constexpr double kTop = 40;      // the column headings above the rows
constexpr double kBottom = 96;   // the axis, its title and the heterogeneity line
constexpr double kMaxSide = 16;  // the square of the heaviest study
constexpr double kMinSide = 4;   // the lightest square stays visible
constexpr double kDiamondHalf = 8;
constexpr int kDecimals = 2;

// Rows under the studies when pooled: a gap, fixed, random, prediction.
constexpr int kPooledRows = 4;

// The random-effects diamond, the prediction interval and random weights are used only when the
// studies were pooled and notConverged holds no text. In every other case the squares take the
// fixed weights.
bool RandomShown(const Result& r) { return r.pooled() && r.notConverged.empty(); }

// The studies' own intervals are 95 % ones whatever the level; the pooled
// rows name theirs where it differs, so that the column's heading holds.
std::string LevelNote(const Result& r, char sep) {
  // This is empty at the default level and otherwise " (" plus the level text plus ")". It is
  // appended to every pooled figure, so the rows at another level say so beside the column's "95
  // %" heading.
  return r.options.level == effect::kDefaultLevel
             ? std::string()
             : " (" + effect::LevelText(r.options.level, sep) + ")";
}

// The rows are the studies, plus four when pooled. For example, 5 pooled studies give 9 rows and a
// height of 40 + 9 × 24 + 96 = 352.
int RowCount(const ForestInput& in) {
  return static_cast<int>(in.labels.size()) + (in.result->pooled() ? kPooledRows : 0);
}

// This gives the vertical centre of a row, so row 0 sits at 40 + 12 = 52. The text baselines below
// are placed 4.5 px under it.
double RowY(int row) { return kTop + (row + 0.5) * kForestRowHeight; }

// Both ends start at 0, so the line of no effect always falls inside the axis. Non-finite bounds
// are passed over. Intervals from −1.04 to 0.53 give a range from −1.04 to 0.53 before rounding.
plot::Range XRange(const Result& r) {
  double low = 0, high = 0;
  const auto take = [&](double a, double b) {
    if (std::isfinite(a)) low = std::min(low, a);
    if (std::isfinite(b)) high = std::max(high, b);
  };
  for (const StudyResult& s : r.studies) take(s.ciLow, s.ciHigh);
  if (r.pooled()) take(r.fixed.ciLow, r.fixed.ciHigh);
  if (RandomShown(r)) {
    take(r.random.ciLow, r.random.ciHigh);
    take(r.piLow, r.piHigh);
  }
  // When every bound is 0, the range would have no width and ScreenX would divide by zero, so it
  // is widened to one unit.
  if (high - low < 1e-9) high = low + 1;
  return plot::Rounded({low, high}, 6);
}

// This maps g linearly onto the plot column. On a range from −2 to 2, g = 0 lands at 230 + 0.5 ×
// 360 = 410.
double ScreenX(const plot::Range& x, double g) {
  return kLabelWidth + (g - x.from) / (x.to - x.from) * kPlotWidth;
}

// A label that fits its column: at most kLabelChars characters, a longer one
// cut with an ellipsis.
constexpr std::size_t kLabelChars = 30;

// Characters are counted as UTF-8 lead bytes, and continuation bytes (10xxxxxx) are skipped. The
// cut falls just before the lead byte of the 31st character, so a multibyte letter is never split.
// "Umeå" counts as 4 characters.
std::string Fitted(const std::string& label) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < label.size(); ++i) {
    if ((static_cast<unsigned char>(label[i]) & 0xC0) == 0x80) continue;
    if (++chars > kLabelChars) return label.substr(0, i) + "…";
  }
  return label;
}

// The weight is shown with one decimal in the user's separator and a trailing " %".
std::string Percent(double weight, char separator) {
  return effect::Fixed(weight, 1, separator) + " %";
}

}  // namespace

// With a decimal comma, the bounds are split by "; " so that the comma inside each number stays
// unambiguous.
std::string BoundsText(double low, double high, int decimals, char separator) {
  return "[" + effect::Fixed(low, decimals, separator) + (separator == ',' ? "; " : ", ") +
         effect::Fixed(high, decimals, separator) + "]";
}

std::string IntervalText(double est, double low, double high, int decimals, char separator) {
  return effect::Fixed(est, decimals, separator) + " " + BoundsText(low, high, decimals, separator);
}

// Values under 0.001 are not shown as digits but as a bound, written with the same separator.
std::string PText(double p, char separator) {
  return p < 0.001 ? "p < " + effect::Fixed(0.001, 3, separator)
                   : "p = " + effect::Fixed(p, 3, separator);
}

// Q, its df and its p are always given. I², H², τ² and τ depend on τ², so they are added only when
// notConverged holds no text.
std::string HeterogeneityText(const Result& r, char sep) {
  std::string text = "Heterogenitet: Q(" + std::to_string(r.qDf) +
                     ") = " + effect::Fixed(r.q, 2, sep) + "; " + PText(r.qP, sep);
  if (r.notConverged.empty()) {
    text += "; I² = " + effect::Fixed(r.i2, 1, sep) + " %; H² = " + effect::Fixed(r.h2, 2, sep) +
            "; τ² = " + effect::Fixed(r.tau2, 4, sep) + "; τ = " + effect::Fixed(r.tau, 4, sep);
  }
  return text;
}

// The Knapp–Hartung suffix is appended after the estimator's name, in the form the legend and
// description both use.
std::string MethodName(Method method, bool knappHartung) {
  std::string name;
  switch (method) {
    case Method::REML:
      name = "REML";
      break;
    case Method::DL:
      name = "DerSimonian–Laird";
      break;
    case Method::PM:
      name = "Paule–Mandel";
      break;
    case Method::ML:
      name = "ML";
      break;
    case Method::HE:
      name = "Hedges";
      break;
    case Method::SJ:
      name = "Sidik–Jonkman";
      break;
  }
  if (knappHartung) name += ", Knapp–Hartung";
  return name;
}

// A square's side grows with the square root of its weight relative to the heaviest, so its area
// follows the weight. A study with a quarter of the heaviest weight gets 16 × 0.5 = 8 px. One with
// 1/64 would get 2 px and is held at the 4 px minimum. When every weight is 0, all squares take
// the minimum.
ForestLayout LayOutForest(const ForestInput& in) {
  const Result& r = *in.result;
  ForestLayout out;
  out.width = kForestWidth;
  out.height = kTop + RowCount(in) * kForestRowHeight + kBottom;
  out.x = XRange(r);
  out.zeroX = ScreenX(out.x, 0);
  const bool random = RandomShown(r);
  double heaviest = 0;
  for (const StudyResult& s : r.studies) {
    heaviest = std::max(heaviest, random ? s.weightRandom : s.weightFixed);
  }
  for (std::size_t i = 0; i < r.studies.size(); ++i) {
    const StudyResult& s = r.studies[i];
    const double weight = random ? s.weightRandom : s.weightFixed;
    const double side =
        heaviest > 0 ? std::max(kMinSide, kMaxSide * std::sqrt(weight / heaviest)) : kMinSide;
    out.squares.push_back({ScreenX(out.x, s.g), RowY(static_cast<int>(i)), side});
  }
  // Row k is left empty as the gap. The fixed diamond goes in row k + 1 and the random one in row
  // k + 2, while ForestSvg draws the prediction interval in row k + 3. The points follow
  // ForestDiamond's order: left, top, right, bottom.
  if (r.pooled()) {
    const int k = static_cast<int>(r.studies.size());
    const auto diamond = [&](const Estimate& e, int row) {
      const double y = RowY(row);
      out.diamonds.push_back({{{ScreenX(out.x, e.ciLow), y},
                               {ScreenX(out.x, e.est), y - kDiamondHalf},
                               {ScreenX(out.x, e.ciHigh), y},
                               {ScreenX(out.x, e.est), y + kDiamondHalf}}});
    };
    diamond(r.fixed, k + 1);
    if (random) {
      diamond(r.random, k + 2);
      out.predictionInterval = true;
    }
  }
  return out;
}

// The text stops after the studies when they were not pooled, giving notPooled as the reason. It
// stops after the fixed effect when τ² did not converge, giving notConverged.
std::string ForestDescription(const ForestInput& in) {
  const Result& r = *in.result;
  const char sep = in.separator;
  std::string text = std::to_string(r.studies.size()) +
                     (r.studies.size() == 1 ? " studie" : " studier") +
                     ", Hedges' g med 95 %-konfidensinterval og vægt.";
  for (std::size_t i = 0; i < r.studies.size(); ++i) {
    const StudyResult& s = r.studies[i];
    text += " " + in.labels[i] + ": " + IntervalText(s.g, s.ciLow, s.ciHigh, kDecimals, sep) + ".";
  }
  if (!r.pooled()) return text + " " + r.notPooled;
  const std::string level = LevelNote(r, sep);
  text +=
      " Fast effekt: " + IntervalText(r.fixed.est, r.fixed.ciLow, r.fixed.ciHigh, kDecimals, sep) +
      level + ".";
  if (!r.notConverged.empty()) return text + " " + r.notConverged;
  text += " Tilfældige effekter (" + MethodName(in.method, in.knappHartung) +
          "): " + IntervalText(r.random.est, r.random.ciLow, r.random.ciHigh, kDecimals, sep) +
          level + ". Prædiktionsinterval: " + BoundsText(r.piLow, r.piHigh, kDecimals, sep) +
          level + ".";
  return text;
}

// ForestSvg draws the headings first, then the zero line so it lies behind the rows, then each
// study's label, interval line, square, figures and weight. The pooled rows come after.
std::string ForestSvg(const ForestInput& in, const plot::Palette& palette) {
  const Result& r = *in.result;
  const ForestLayout layout = LayOutForest(in);
  const char sep = in.separator;
  plot::Canvas canvas(layout.width, layout.height, palette, "Forest plot", ForestDescription(in));
  const double bodyTop = kTop;
  const double bodyBottom = kTop + RowCount(in) * kForestRowHeight;

  const plot::TextStyle heading{palette.text, 14, plot::Anchor::Start, true};
  canvas.Text({8, kTop - 14}, "Studie", heading);
  canvas.Text({kFiguresX, kTop - 14}, "g [95 %-KI]", heading);
  canvas.Text({kWeightX, kTop - 14}, "Vægt", {palette.text, 14, plot::Anchor::End, true});

  // The line of no effect, behind everything.
  canvas.Line({layout.zeroX, bodyTop}, {layout.zeroX, bodyBottom}, {palette.axis, 1});

  const plot::TextStyle label{palette.text, 13};
  const plot::TextStyle figure{palette.text, 13};
  const plot::TextStyle weight{palette.text, 13, plot::Anchor::End};
  const bool random = RandomShown(r);
  for (std::size_t i = 0; i < r.studies.size(); ++i) {
    const StudyResult& s = r.studies[i];
    const ForestSquare& q = layout.squares[i];
    canvas.Text({8, q.y + 4.5}, Fitted(in.labels[i]), label);
    canvas.Line({ScreenX(layout.x, s.ciLow), q.y}, {ScreenX(layout.x, s.ciHigh), q.y},
                {palette.text, 1.2});
    canvas.Rect({q.x - q.side / 2, q.y - q.side / 2}, q.side, q.side, palette.seriesA);
    canvas.Text({kFiguresX, q.y + 4.5}, IntervalText(s.g, s.ciLow, s.ciHigh, kDecimals, sep),
                figure);
    canvas.Text({kWeightX, q.y + 4.5}, Percent(random ? s.weightRandom : s.weightFixed, sep),
                weight);
  }

  if (r.pooled()) {
    const int k = static_cast<int>(r.studies.size());
    const plot::TextStyle bold{palette.text, 13, plot::Anchor::Start, true};
    // diamonds[0] and diamonds[1] are valid here because LayOutForest pushes the fixed diamond
    // whenever pooled, and the random one under the same RandomShown condition as this branch.
    canvas.Polygon(layout.diamonds[0].points, palette.text, 1);
    canvas.Text({8, RowY(k + 1) + 4.5}, "Fast effekt", bold);
    const std::string level = LevelNote(r, sep);
    canvas.Text({kFiguresX, RowY(k + 1) + 4.5},
                IntervalText(r.fixed.est, r.fixed.ciLow, r.fixed.ciHigh, kDecimals, sep) + level,
                bold);
    if (random) {
      canvas.Polygon(layout.diamonds[1].points, palette.seriesB, 1);
      canvas.Text({8, RowY(k + 2) + 4.5},
                  "Tilfældige effekter (" + MethodName(in.method, in.knappHartung) + ")", bold);
      canvas.Text(
          {kFiguresX, RowY(k + 2) + 4.5},
          IntervalText(r.random.est, r.random.ciLow, r.random.ciHigh, kDecimals, sep) + level,
          bold);
      const double y = RowY(k + 3);
      canvas.Line({ScreenX(layout.x, r.piLow), y}, {ScreenX(layout.x, r.piHigh), y},
                  {palette.seriesB, 2, true});
      canvas.Text({8, y + 4.5}, "Prædiktionsinterval", label);
      canvas.Text({kFiguresX, y + 4.5}, BoundsText(r.piLow, r.piHigh, kDecimals, sep) + level,
                  figure);
    }
  }

  // The frame spans the plot column over the rows' height, with a y range of 0 to 1. The axis is
  // drawn under bodyBottom, in the kBottom strip.
  plot::Frame frame(canvas, {kLabelWidth, bodyTop}, kPlotWidth, bodyBottom - bodyTop, layout.x,
                    {0, 1});
  frame.XAxis(kForestAxisTitle, sep, false);

  // Heterogeneity under the axis.
  std::string note;
  // The note shows the first of these that applies: the reason for not pooling, the reason τ²
  // failed, or the heterogeneity figures.
  if (!r.pooled()) {
    note = r.notPooled;
  } else if (!r.notConverged.empty()) {
    note = r.notConverged;
  } else {
    note = HeterogeneityText(r, sep);
  }
  canvas.Text({8, layout.height - 10}, note, label);
  return canvas.Svg();
}

}  // namespace meta
