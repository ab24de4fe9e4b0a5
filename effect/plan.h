// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "effect/effect.h"

// Planning a study with the exact t test: the smallest sizes that reach a
// target power (a priori), the smallest effect that given sizes detect
// (sensitivity), the power of given sizes at an effect, and the power curves
// behind the pictures. Every power is TTestPower's. The inputs are taken as
// checked (see the ranges below); outside them a figure is unavailable.
// Nothing here throws, and every search has a fixed bound on its steps.

namespace effect {

enum class PlanDesign {
  TwoGroups,  // two independent groups, nB = ceil(ratio * nA)
  OneGroup,   // one group against 0
  Paired,     // paired measurements: the test is the one group's on the differences
};

// The accepted ranges (the checks of the planning form and the command line
// hold the inputs to them).
inline constexpr double kLargestAlpha = 0.5;  // alpha in (0, 0.5]
inline constexpr double kSmallestRatio = 0.01;
inline constexpr double kLargestRatio = 100;
inline constexpr std::int64_t kSmallestPlanSize = 2;  // per group; n for one group

// The test planned: the t test of a difference, or the equivalence test
// (TOST: two one-sided t tests at alpha each against bounds). For the
// equivalence test, d below (and in the curves) is the true effect, in the
// units of the bounds; sizes that reach the target then exist only for a d
// strictly between the bounds (else Missing::NoEffect).
enum class PlanTest { Difference, Equivalence };

struct Plan {
  PlanDesign design = PlanDesign::TwoGroups;
  double alpha = 0.05;
  int tails = 2;         // 1: the upper tail, in the direction of d; 2: both tails
  double target = 0.80;  // the target power, in (alpha, 1)
  double ratio = 1;      // nB / nA, two groups only
  // Paired only: with a correlation, d is the effect between the conditions
  // and the test sees d_z = d / sqrt(2 (1 - r)); without one, d is d_z.
  std::optional<double> r;
  PlanTest test = PlanTest::Difference;
  // Equivalence only: the bounds, lower < upper, in the units of d (paired
  // with r: between the conditions, as d). The tails are not used: each
  // one-sided test is at alpha.
  double lowerBound = -0.5;
  double upperBound = 0.5;
};

struct Sizes {
  std::int64_t nA = 0;
  std::int64_t nB = 0;  // two groups only
};

// The effect the test sees for the user's d (its sign dropped: a one-sided
// test is taken in the direction of the effect).
double TestedEffect(const Plan& plan, double d);

// nB = ceil(ratio * nA), read so that a ratio typed as a decimal fraction
// (0.1 * 30 is a little above 3 in binary) does not add an observation.
std::int64_t SecondSize(double ratio, std::int64_t nA);

// The total number of observations (one group and paired: n).
std::int64_t TotalSize(const Plan& plan, const Sizes& sizes);

struct APriori {
  Figure nA, nB, total;  // nB only for two groups
  Figure power;          // the power the sizes reach
};

// The smallest nA (two groups: with nB = SecondSize(ratio, nA), both at least
// 2) whose power at d reaches the target; bracketed by doubling steps from
// the normal approximation and then bisected.
APriori SmallestSizes(const Plan& plan, double d);

// The smallest |d| that the sizes detect with the target power, found as the
// noncentrality by TOMS 748 (for paired with r, d between the conditions).
Figure SmallestEffect(const Plan& plan, const Sizes& sizes);

// The power of the sizes at d.
Figure PowerAt(const Plan& plan, double d, const Sizes& sizes);

// The interval of d at `level` that a study of these sizes reports when it
// observes d exactly (the t test's; paired with r: d between the
// conditions): how precisely the sizes estimate d. The level is accepted
// from kSmallestLevel to kLargestLevel.
struct PlannedInterval {
  Figure lower, upper;
};
PlannedInterval IntervalAt(const Plan& plan, double d, const Sizes& sizes, double level);

// Equivalence: the narrowest symmetric bounds -delta, +delta that the sizes
// reach the target power with when the true effect is d (delta > |d|);
// plan.lowerBound and upperBound are not used. Found by TOMS 748.
Figure SmallestBound(const Plan& plan, const Sizes& sizes, double d = 0);

struct CurvePoint {
  double x = 0;
  std::optional<double> power;  // none where Boost gives no answer
};

// Power against the total size at d, at `points` totals evenly from `from`
// to `to` (at least the smallest total); the groups split the total by the
// ratio, as real numbers, so the curve is smooth.
std::vector<CurvePoint> PowerBySize(const Plan& plan, double d, double from, double to, int points);

// Power against d (as the user gives it) at the sizes, from `from` to `to`.
std::vector<CurvePoint> PowerByEffect(const Plan& plan, const Sizes& sizes, double from, double to,
                                      int points);

// Equivalence: power against the symmetric bound delta (-delta, +delta) at
// the sizes and the true effect d, from `from` to `to`: the sensitivity curve.
std::vector<CurvePoint> PowerByBound(const Plan& plan, const Sizes& sizes, double d, double from,
                                     double to, int points);

// The smallest total the design allows (two groups: the smallest nA and its nB).
std::int64_t SmallestTotal(const Plan& plan);

}  // namespace effect
