// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>

// Figures a researcher reports next to Cohen's d, for the inputs of one
// computation: Hedges' g, the confidence intervals of d and g (95 % unless
// another level is asked for), the
// standard error of d, the exact power of the two-sided t test at alpha 0.05
// and the sample sizes that reach a target power.
//
// They always follow the t test (sigma estimated), whichever principle the
// computation used. The noncentral t distribution, the t quantile, the gamma
// ratio and the root finding are Boost.Math's; a figure that Boost cannot
// give (an error, a non-finite result) is unavailable and the others stay.
// Nothing here throws, and every search has a fixed bound on its steps.

namespace effect {

enum class Design { TwoGroups, OneGroup };
enum class Principle { Student, Gauss };

// Why a figure has no value.
enum class Missing {
  None,
  NeedsSizes,         // the group sizes were not given
  NoEffect,           // d = 0: no sample size raises the power above alpha
  BeyondLargestSize,  // more than kLargestSize observations would be needed
  NotComputable,      // outside what the distribution or Boost can give
};

struct Figure {
  std::optional<double> value;
  Missing missing = Missing::NotComputable;

  static Figure Of(double v);  // unavailable when v is not finite
  static Figure Without(Missing why) { return {std::nullopt, why}; }
  bool available() const { return value.has_value(); }
};

// The confidence levels accepted; outside them the intervals are unavailable.
inline constexpr double kDefaultLevel = 0.95;
inline constexpr double kSmallestLevel = 0.50;
inline constexpr double kLargestLevel = 0.999;
bool LevelValid(double level);

// What the computation used. Built by the functions below, which also
// derive the observed t and the degrees of freedom.
struct Inputs {
  Design design = Design::TwoGroups;
  Principle principle = Principle::Student;
  // The means and SDs behind d, when the computation had them, for Welch's
  // test and bounds in raw units: two groups A and B, or one group (meanB
  // the value tested against, sdB unused).
  struct Summary {
    double meanA = 0, meanB = 0, sdA = 0, sdB = 0;
  };
  std::optional<Summary> summary;
  double d = 0;
  bool sizesKnown = false;
  double nA = 0;                       // one group: n; sizes from degrees of freedom may be halves
  double nB = 0;                       // two groups only
  double t = 0;                        // valid when sizesKnown
  double df = 0;                       // valid when sizesKnown
  std::optional<double> programPower;  // the program's own power, as shown
  double level = kDefaultLevel;        // of the intervals of d and g
};

// Two groups of nA and nB observations.
Inputs TwoGroups(double d, std::int64_t nA, std::int64_t nB);
// Two groups whose sizes were not given.
Inputs TwoGroupsWithoutSizes(double d);
// One group of n observations.
Inputs OneGroup(double d, std::int64_t n);
// One group whose size was not given.
Inputs OneGroupWithoutSize(double d);
// A t value with df degrees of freedom from two groups of (df + 2) / 2 each.
Inputs TValueTwoGroups(double t, std::int64_t df);
// A t value from two groups of n1 and n2.
Inputs TValueTwoGroups(double t, std::int64_t n1, std::int64_t n2);
// A t value from one group of df + 1 observations.
Inputs TValueOneGroup(double t, std::int64_t df);

// The targets of the sample sizes, in the order of Figures::sampleSize.
inline constexpr std::array<double, 3> kTargetPowers = {0.80, 0.90, 0.95};
// The largest sample size searched: group sizes are 32-bit in the program.
inline constexpr std::int64_t kLargestSize = 2147483647;
// Above this |t| the confidence interval is not computed: the cost of
// Boost's noncentral t grows with the noncentrality (about 0.2 us per unit).
inline constexpr double kLargestIntervalT = 1000;

struct Figures {
  Design design = Design::TwoGroups;
  Figure d;
  Figure g;
  double level = kDefaultLevel;  // the intervals' confidence level
  Figure dLower, dUpper;
  Figure gLower, gUpper;
  Figure seD;
  Figure powerExact;
  Figure powerProgram;
  std::array<Figure, 3> sampleSize;  // per group (two groups) or n (one group)
  // The t test behind them: its t, degrees of freedom and two-sided p, and
  // the sizes it used (nB for two groups only; halves where two equal groups
  // were given by odd degrees of freedom).
  Figure t, df, p;
  Figure nA, nB;
  // g's large-sample variance and standard error, as a meta-analysis pools
  // it: 1/nA + 1/nB + g^2/(2(nA + nB)) for two groups, 1/n + g^2/(2n) for one.
  Figure varG, seG;
  // The main window computed under Gauss (sigma known); these figures still
  // follow the t test, and the window says so.
  bool computedUnderGauss = false;
};

Figures Compute(const Inputs& inputs);

// The pieces, for tests and benchmarks. Each returns nullopt where Boost
// gives no finite answer.
std::optional<double> HedgesJ(double df);
// The two-sided p of the t test: P(|T| >= |t|) with df degrees of freedom.
std::optional<double> TwoSidedP(double t, double df);
std::optional<double> ExactPower(double df, double ncp);
// The exact power of a t test with df degrees of freedom at noncentrality
// ncp and level alpha: one-sided (tails 1, the upper tail) or two-sided
// (tails 2, both tails counted). ExactPower is its case alpha 0.05, two-sided.
// Any df >= 1 and any noncentrality get an answer within milliseconds:
// Boost's series is not used where it is known to hang or fail.
std::optional<double> TTestPower(double df, double ncp, double alpha, int tails);
// The noncentrality whose distribution puts t at its `probability` point.
std::optional<double> NoncentralityAt(double t, double df, double probability);
// The smallest n per group (two groups of equal size) or n (one group) whose
// exact power at d reaches `target`.
Figure SampleSize(Design design, double d, double target);

}  // namespace effect
