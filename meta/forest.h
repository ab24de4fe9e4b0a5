// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "meta/pool.h"
#include "plot/svg.h"

// The forest plot of a meta-analysis, drawn once as SVG through plot/ for
// the window, its exports and the page: one row per study with its 95 %
// interval and a square whose area follows its weight, the pooled diamonds
// of both models and the prediction interval under them, a line at 0, the
// labels and figures beside, and a Danish axis title. The rows keep their
// height however many studies there are, so the picture grows downwards
// (readable at any count; a view scrolls it).

namespace meta {

struct ForestInput {
  std::vector<std::string> labels;  // one per study, as LabelOf gives them
  const Result* result = nullptr;
  Method method = Method::REML;
  bool knappHartung = false;
  char separator = ',';
};

// The picture's pieces in its own pixel units, for the tests.
struct ForestSquare {
  double x = 0, y = 0;  // centre
  double side = 0;
};
struct ForestDiamond {
  std::vector<plot::Point> points;  // left, top, right, bottom
};
struct ForestLayout {
  double width = 0, height = 0;
  plot::Range x;                        // the axis' range of g
  std::vector<ForestSquare> squares;    // one per study
  std::vector<ForestDiamond> diamonds;  // fixed, then random, when pooled
  bool predictionInterval = false;
  double zeroX = 0;  // where g = 0 is
};

inline constexpr double kForestWidth = 860;
inline constexpr double kForestRowHeight = 24;

// The axis title.
inline constexpr const char* kForestAxisTitle = "Standardiseret middelforskel (Hedges' g)";

ForestLayout LayOutForest(const ForestInput& input);

std::string ForestSvg(const ForestInput& input, const plot::Palette& palette);

// The figures of the picture as text, for a screen reader and the picture's
// description.
std::string ForestDescription(const ForestInput& input);

// "[-1,04; -0,02]" with a comma, "[-1.04, -0.02]" with a point.
std::string BoundsText(double low, double high, int decimals, char separator);

// "0,53 [-1,04; -0,02]" with a comma, "0.53 [-1.04, -0.02]" with a point.
std::string IntervalText(double est, double low, double high, int decimals, char separator);

// "p = 0,082", or "p < 0,001" below that.
std::string PText(double p, char separator);

// "Heterogenitet: Q(8) = 123,73; p < 0,001; I² = 95,5 %; H² = 22,20; τ² =
// 0,7908; τ = 0,8893" (without what needs tau^2 when REML did not converge).
std::string HeterogeneityText(const Result& result, char separator);

// "REML" or "DerSimonian–Laird", with ", Knapp–Hartung".
std::string MethodName(Method method, bool knappHartung);

}  // namespace meta
