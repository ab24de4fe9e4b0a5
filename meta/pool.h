// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "meta/study.h"

// Pooling the studies' effects: the fixed-effect model (inverse variance)
// and the random-effects model with tau^2 by one of metafor's estimators, as
// metafor 3.8's rma() computes them, with the prediction interval, Cochran's
// Q, I^2 and H^2, the Q-profile intervals of tau^2, tau, I^2 and H^2 (as
// confint() gives them) and optionally the Knapp-Hartung adjustment. Each
// loop over the studies is a plain linear pass.

namespace meta {

// The estimators of tau^2, by metafor's names: restricted maximum
// likelihood, DerSimonian-Laird, Paule-Mandel, maximum likelihood, Hedges
// (HE) and Sidik-Jonkman.
enum class Method { REML, DL, PM, ML, HE, SJ };
inline constexpr std::array<Method, 6> kMethods = {Method::REML, Method::DL, Method::PM,
                                                   Method::ML,   Method::HE, Method::SJ};
// "REML", "DL", "PM", "ML", "HE", "SJ".
std::string_view EstimatorName(Method method);
// The method of that name (exactly as EstimatorName writes it), or nothing.
std::optional<Method> MethodNamed(std::string_view name);

struct Options {
  Method method = Method::REML;
  bool knappHartung = false;
  // Fisher scoring for REML and ML stops after this many steps and says so.
  // (Its steps shrink slowly where tau^2 is small, and it runs to a far
  // finer threshold than metafor's: 112 steps for 6 of
  // dat.raudenbush1985's studies.)
  int maxIterations = 1000;
  // The confidence level of the pooled intervals, the prediction interval
  // and the intervals of tau^2, tau, I^2 and H^2 (the studies' own intervals
  // stay 95 %).
  double level = 0.95;
};
// The levels the user may choose, in percent.
inline constexpr double kMinLevelPercent = 50;
inline constexpr double kMaxLevelPercent = 99.9;

struct StudyResult {
  double g = 0, var = 0;
  double ciLow = 0, ciHigh = 0;
  double weightFixed = 0, weightRandom = 0;  // percent
};

// One model's pooled estimate. With Knapp-Hartung (random effects only) `z`
// is a t value on k - 1 degrees of freedom and the interval and p use that t.
struct Estimate {
  double est = 0, se = 0, ciLow = 0, ciHigh = 0, z = 0, p = 0;
};

// Where a bound of the Q-profile interval ended, as metafor's confint()
// marks it: found inside the search; at 0, since the generalised Q at
// tau^2 = 0 already lies below the critical value (the lower bound); below 0
// (both bounds: Q at 0 lies below even the lower critical value, so the
// interval is empty, and metafor prints "<0"); or beyond the end of the
// search, max(100, 10 tau^2) (metafor prints ">100").
enum class Edge { Inside, AtZero, BelowZero, Beyond };

// The Q-profile intervals of the heterogeneity (metafor's confint() with
// type "QP", for every estimator): tau^2's bounds solve Q(tau^2) = the
// chi-square quantiles on k - 1 degrees of freedom; tau, I^2 and H^2 follow
// from them with the typical within-study variance.
struct HeterogeneityIntervals {
  double tau2Low = 0, tau2High = 0;
  double tauLow = 0, tauHigh = 0;
  double i2Low = 0, i2High = 0;  // percent
  double h2Low = 0, h2High = 0;
  Edge lowEdge = Edge::Inside, highEdge = Edge::Inside;
  // Empty when computed; else why not, in Danish (the figures are NaN).
  std::string notComputed;
  bool computed() const { return notComputed.empty(); }
};

struct Result {
  std::vector<StudyResult> studies;
  // Empty when the studies are pooled; else why not (the per-study figures
  // stand).
  std::string notPooled;
  // When REML did not converge: the random-effects figures and those that
  // depend on tau^2 are NaN, and this says why. The fixed effect and Q stand.
  std::string notConverged;
  int iterations = 0;  // REML's steps
  Estimate fixed, random;
  double piLow = 0, piHigh = 0;
  double tau2 = 0, tau = 0;
  double i2 = 0;  // percent
  double h2 = 0;
  double q = 0, qP = 0;
  int qDf = 0;
  HeterogeneityIntervals intervals;
  // The options it was pooled with (the level, the estimator, the test).
  Options options;

  bool pooled() const { return notPooled.empty(); }
};

Result Pool(std::span<const Effect> effects, const Options& options = {});

}  // namespace meta
