// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <string>
#include <vector>

#include "meta/pool.h"
#include "meta/study.h"

// Tests of publication bias (small-study effects), each as metafor 3.8
// computes it on a random-effects model fitted with the same options:
//   Egger:          regtest(model = "rma", predictor = "sei"), its default: a
//                   mixed-effects model with the standard error as the one
//                   moderator; the slope's z (t with Knapp-Hartung) and p,
//                   and the intercept as the limit estimate (the effect of a
//                   study of infinite size) with its interval;
//   rank test:      ranktest(): Kendall's tau between the standardised
//                   deviates from the fixed-effect estimate and the
//                   variances, with R's cor.test() p (exact below 50 studies
//                   without ties, else the normal approximation);
//   trim-and-fill:  trimfill() with the estimator L0, the side from the sign
//                   of Egger's slope (missing on the left when it is
//                   positive), the studies filled in mirrored about the
//                   trimmed estimate, and the model refitted on all (z test,
//                   as trimfill() refits it, at the chosen level);
//   fail-safe N:    fsn(type = "Rosenthal"): the number of null studies that
//                   would make Stouffer's combined z non-significant at 0.05.
// Each result says in Danish why it was not computed (too few studies,
// all standard errors equal); its figures are then NaN.

namespace meta {

struct EggerTest {
  double z = 0, p = 0;  // of the slope on the standard error
  double slope = 0;
  Estimate limit;  // the intercept: est, se, interval, z, p
  std::string notComputed;
  bool computed() const { return notComputed.empty(); }
};

struct RankTest {
  double tau = 0, p = 0;
  bool exact = false;  // p from the exact distribution of Kendall's statistic
  std::string notComputed;
  bool computed() const { return notComputed.empty(); }
};

enum class Side { Left, Right };

struct TrimAndFill {
  int k0 = 0;  // studies filled in
  Side side = Side::Left;
  Estimate adjusted;  // of the studies and the filled ones together
  double tau2 = 0;
  // The filled studies (effect and variance), for the funnel plot's open
  // circles; empty when k0 is 0.
  std::vector<Effect> filled;
  std::string notComputed;
  bool computed() const { return notComputed.empty(); }
};

struct FailSafeN {
  double n = 0;  // a whole number; 0 when the combined z is not significant
  double p = 0;  // Stouffer's one-sided combined p
  std::string notComputed;
  bool computed() const { return notComputed.empty(); }
};

struct Bias {
  EggerTest egger;
  RankTest rank;
  TrimAndFill trimFill;
  FailSafeN failSafe;
};

// Below this many studies the tests have little power (a window says so);
// they are still computed from 3 studies (Egger, trim-and-fill), 2 (rank
// test) and 1 (fail-safe N).
inline constexpr std::size_t kFewStudiesForBias = 10;

EggerTest Egger(std::span<const Effect> effects, const Options& options = {});
RankTest RankCorrelation(std::span<const Effect> effects);
TrimAndFill TrimFill(std::span<const Effect> effects, const Options& options = {});
FailSafeN Rosenthal(std::span<const Effect> effects);
Bias PublicationBias(std::span<const Effect> effects, const Options& options = {});

}  // namespace meta
