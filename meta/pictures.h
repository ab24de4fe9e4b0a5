// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "plot/svg.h"

// The review's pictures beside the forest plot, drawn once as SVG through
// plot/ for the window, its exports and the page: the funnel plot with its
// significance contours, the bubble plot of a meta-regression, and the
// forests of rows (subgroups as blocks with their own diamonds, leave-one-out
// and cumulative estimates with the row that moves the result most marked).
// Each takes plain figures, so that it draws whatever the analysis gives, and
// lays itself out as data for the tests.

namespace meta {

// ------------------------------------------------------------ forests of rows

struct PlotRow {
  enum class Kind {
    Study,     // a square whose area follows `weight`, and its interval
    Estimate,  // a point and its interval (leave-one-out, cumulative)
    Diamond,   // a pooled estimate
    Heading,   // a block's name, no figures
  };
  Kind kind = Kind::Study;
  std::string label;
  double est = 0, low = 0, high = 0;
  double weight = 0;    // relative to the other studies' (any unit)
  bool marked = false;  // drawn in the mark colour, its label bold
  std::string figures;  // the right column; empty: "est [low; high]"
};

struct RowForestInput {
  std::string title;         // for screen readers: "Forest plot efter undergrupper"
  std::string labelHeading;  // "Studie", "Udeladt", "Til og med"
  std::string figuresHeading;
  std::vector<PlotRow> rows;
  std::string axisTitle;
  std::string note;  // under the axis
  // A dashed line across the rows, e.g. at the estimate of all studies.
  std::optional<double> reference;
  char separator = ',';
};

struct RowForestLayout {
  double width = 0, height = 0;
  plot::Range x;
  std::vector<double> rowY;          // the middle of each row
  std::vector<plot::Point> centres;  // each row's estimate (a heading's: NaN)
  double zeroX = 0;
};

RowForestLayout LayOutRowForest(const RowForestInput& input);
// Its figures in words, for a screen reader and the picture's tooltip.
std::string RowForestDescription(const RowForestInput& input);
std::string RowForestSvg(const RowForestInput& input, const plot::Palette& palette);

// The row whose estimate lies furthest from `from` (leave-one-out: the
// study whose omission moves the pooled estimate most); for a cumulative
// analysis (`cumulative`), the row that moves most from the row before it.
// Nothing for fewer than two estimates.
std::optional<std::size_t> MostChanging(const std::vector<double>& estimates, double from,
                                        bool cumulative);

// ------------------------------------------------------------ funnel plot

struct FunnelStudy {
  double yi = 0, sei = 0;
  bool filled = false;  // added by trim-and-fill: an open circle
};

struct FunnelInput {
  std::vector<FunnelStudy> studies;
  double pooled = 0;  // the vertical line
  std::string axisTitle;
  char separator = ',';
};

// The two-sided p values of the contours, centred on no effect.
inline constexpr double kFunnelContours[] = {0.10, 0.05, 0.01};

struct FunnelLayout {
  double width = 0, height = 0;
  plot::Box area;                   // the frame
  plot::Range x;                    // effect
  double maxSe = 0;                 // the bottom edge (standard error grows downwards)
  std::vector<plot::Point> points;  // one per study, in the input's order
  double pooledX = 0;
  // For each contour (kFunnelContours' order), where it meets the bottom
  // edge on the left and on the right of no effect.
  std::vector<std::pair<double, double>> contourBottomX;
};

FunnelLayout LayOutFunnel(const FunnelInput& input, plot::Size size);
std::string FunnelDescription(const FunnelInput& input);
std::string FunnelSvg(const FunnelInput& input, plot::Size size, const plot::Palette& palette);

// ------------------------------------------------------------ bubble plot

struct BubblePoint {
  double x = 0, y = 0;
  double weight = 0;  // the bubble's area follows it
};

struct BubbleFit {
  double x = 0, fit = 0, low = 0, high = 0;
};

struct BubbleInput {
  std::vector<BubblePoint> points;
  // The fitted line and its confidence band, along the moderator's range.
  std::vector<BubbleFit> fit;
  std::string moderator;  // the x axis' title
  std::string axisTitle;  // the effect's
  char separator = ',';
};

struct BubbleLayout {
  double width = 0, height = 0;
  plot::Box area;
  plot::Range x, y;
  std::vector<plot::Point> centres;
  std::vector<double> radii;
};

BubbleLayout LayOutBubbles(const BubbleInput& input, plot::Size size);
std::string BubbleDescription(const BubbleInput& input);
std::string BubbleSvg(const BubbleInput& input, plot::Size size, const plot::Palette& palette);

}  // namespace meta
