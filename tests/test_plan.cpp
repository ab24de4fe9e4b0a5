// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "effect/overlap.h"
#include "effect/plan.h"

namespace {

using effect::Figure;
using effect::Missing;
using effect::Plan;
using effect::PlanDesign;
using effect::Sizes;

constexpr auto kTwo = PlanDesign::TwoGroups;
constexpr auto kOne = PlanDesign::OneGroup;
constexpr auto kPaired = PlanDesign::Paired;

Plan MakePlan(PlanDesign design, double alpha = 0.05, int tails = 2, double target = 0.80,
              double ratio = 1, std::optional<double> r = std::nullopt) {
  return {design, alpha, tails, target, ratio, r};
}

void ExpectNear(const Figure& actual, double expected) {
  ASSERT_TRUE(actual.available()) << "missing " << static_cast<int>(actual.missing);
  EXPECT_NEAR(*actual.value, expected, 1e-6 * std::fabs(expected));
}

void ExpectSize(const Figure& actual, std::int64_t expected) {
  ASSERT_TRUE(actual.available()) << "missing " << static_cast<int>(actual.missing);
  EXPECT_EQ(*actual.value, static_cast<double>(expected));
}

// The reference figures are R 4.2.2 with pwr 1.3.0: the power of given sizes
// is pwr.t2n.test(n1, n2, d, sig.level, alternative)$power (one group and
// paired: pwr.t.test(n, d, type = "one.sample")$power), which counts both
// tails when two-sided. pwr's sample sizes are real numbers (pwr.t.test(d =
// 0.5, power = 0.8) gives n = 63.77), so each smallest size is the first nA
// from 2 upwards whose pwr power with nB = ceiling(ratio nA) reaches the
// target, and each smallest d is uniroot(tol = 1e-14) on the pwr power (pwr's
// own tolerance, 1.2e-4, is too coarse for 1e-6).

struct APrioriRow {
  const char* name;
  Plan plan;
  double d;
  std::int64_t nA, nB, total;
  double power;
};

const APrioriRow kAPriori[] = {
    {"d 0.5, power 0.80", MakePlan(kTwo), 0.5, 64, 64, 128, 0.801459557922},
    {"negative d as its size", MakePlan(kTwo), -0.5, 64, 64, 128, 0.801459557922},
    {"ratio 2", MakePlan(kTwo, 0.05, 2, 0.80, 2), 0.5, 48, 96, 144, 0.802139549668},
    {"ratio 3", MakePlan(kTwo, 0.05, 2, 0.80, 3), 0.5, 43, 129, 172, 0.806046091345},
    {"ratio 0.5, d 0.3, power 0.90", MakePlan(kTwo, 0.05, 2, 0.90, 0.5), 0.3, 351, 176, 527,
     0.900107205624},
    {"alpha 0.001", MakePlan(kTwo, 0.001), 0.5, 140, 140, 280, 0.802893727889},
    {"d 0.01", MakePlan(kTwo), 0.01, 156979, 156979, 313958, 0.800002072001},
    {"d 0.01, ratio 2", MakePlan(kTwo, 0.05, 2, 0.80, 2), 0.01, 117734, 235468, 353202,
     0.80000150602},
    // d_z = d / sqrt(2 (1 - r)) = 0.5 at r = 0.5; pwr.t.test(d = 0.5, power =
    // 0.8, type = "paired") gives n = 33.37.
    {"paired, r 0.5", MakePlan(kPaired, 0.05, 2, 0.80, 1, 0.5), 0.5, 34, 0, 34, 0.807777501279},
    {"paired, r 0.7 (d_z 0.6455)", MakePlan(kPaired, 0.05, 2, 0.80, 1, 0.7), 0.5, 21, 0, 21,
     0.803323491793},
    {"paired given d_z", MakePlan(kPaired), 0.5, 34, 0, 34, 0.807777501279},
    {"one group, one-sided, alpha 0.01, power 0.95", MakePlan(kOne, 0.01, 1, 0.95), 0.4, 102, 0,
     102, 0.951440515474},
};

TEST(PlanAPriori, MatchesPwr) {
  for (const APrioriRow& row : kAPriori) {
    SCOPED_TRACE(row.name);
    const effect::APriori answer = effect::SmallestSizes(row.plan, row.d);
    ExpectSize(answer.nA, row.nA);
    if (row.plan.design == kTwo) {
      ExpectSize(answer.nB, row.nB);
    } else {
      EXPECT_FALSE(answer.nB.available());
    }
    ExpectSize(answer.total, row.total);
    ExpectNear(answer.power, row.power);
  }
}

// Where the answer is the smallest size of all, and where none exists.
TEST(PlanAPriori, Edges) {
  // A large effect: the smallest groups already reach the target.
  const effect::APriori large = effect::SmallestSizes(MakePlan(kTwo), 20);
  ExpectSize(large.nA, 2);
  ExpectSize(large.nB, 2);
  // A small ratio: nB = ceil(0.01 nA) must be 2 at least, so nA is 101.
  const effect::APriori small = effect::SmallestSizes(MakePlan(kTwo, 0.05, 2, 0.8, 0.01), 50);
  ExpectSize(small.nA, 101);
  ExpectSize(small.nB, 2);

  const effect::APriori none = effect::SmallestSizes(MakePlan(kTwo), 0);
  EXPECT_EQ(none.nA.missing, Missing::NoEffect);
  EXPECT_EQ(none.total.missing, Missing::NoEffect);
  // d 1e-5 needs about 1.6e11 per group.
  const effect::APriori beyond = effect::SmallestSizes(MakePlan(kTwo), 1e-5);
  EXPECT_EQ(beyond.nA.missing, Missing::BeyondLargestSize);
  const effect::APriori beyondRatio =
      effect::SmallestSizes(MakePlan(kTwo, 0.05, 2, 0.8, 100), 1e-4);
  EXPECT_EQ(beyondRatio.nA.missing, Missing::BeyondLargestSize);
  // Outside the accepted ranges nothing is computed.
  for (const Plan& bad :
       {MakePlan(kTwo, 0), MakePlan(kTwo, 0.6), MakePlan(kTwo, 0.05, 3),
        MakePlan(kTwo, 0.05, 2, 0.05), MakePlan(kTwo, 0.05, 2, 1), MakePlan(kTwo, 0.05, 2, 0.8, 0),
        MakePlan(kPaired, 0.05, 2, 0.8, 1, 1), MakePlan(kOne, 0.05, 2, 0.8, 1, 0.5)}) {
    EXPECT_FALSE(effect::SmallestSizes(bad, 0.5).nA.available());
  }
}

// Below 2^-54 per tail, 1 - alpha/tails rounds to 1: the start of the
// searches must come from the upper tail. mpmath at 60 digits
// (tests/data/plan_tiny_alpha.py): d 0.5, power 0.8, alpha 1e-300, two-sided
// needs 11,837 per group, whose power is 0.800449727555601 (11,836: 0.79999).
TEST(PlanAPriori, TinyAlpha) {
  const Plan plan = MakePlan(kTwo, 1e-300);
  const effect::APriori answer = effect::SmallestSizes(plan, 0.5);
  ExpectSize(answer.nA, 11837);
  ExpectSize(answer.nB, 11837);
  ExpectNear(answer.power, 0.800449727555601);
  // The smallest d of those sizes lies just below 0.5 and gives the target.
  const Figure d = effect::SmallestEffect(plan, {11837, 11837});
  ASSERT_TRUE(d.available());
  EXPECT_LT(*d.value, 0.5);
  EXPECT_GT(*d.value, 0.499);
  ExpectNear(effect::PowerAt(plan, *d.value, {11837, 11837}), 0.8);
  // Just below the rounding edge, one-sided.
  EXPECT_TRUE(effect::SmallestSizes(MakePlan(kOne, 1e-17, 1), 0.5).nA.available());
}

// nB = ceil(ratio nA) as the user reads the ratio.
TEST(PlanAPriori, SecondSize) {
  EXPECT_EQ(effect::SecondSize(0.1, 30), 3);  // 0.1 * 30 is 3.0000000000000004
  EXPECT_EQ(effect::SecondSize(0.1, 31), 4);
  EXPECT_EQ(effect::SecondSize(1.5, 3), 5);
  EXPECT_EQ(effect::SecondSize(3, 43), 129);
  EXPECT_EQ(effect::SecondSize(100, 21474836), 2147483600);
}

struct SensitivityRow {
  const char* name;
  Plan plan;
  Sizes sizes;
  double d;
};

const SensitivityRow kSensitivity[] = {
    {"20 + 20, power 0.80", MakePlan(kTwo), {20, 20}, 0.909129032682},
    {"30 + 45, alpha 0.01, power 0.90", MakePlan(kTwo, 0.01, 2, 0.90), {30, 45}, 0.930483324454},
    {"10 + 10, one-sided", MakePlan(kTwo, 0.05, 1), {10, 10}, 1.15629714371},
    {"paired n 30, r 0.5", MakePlan(kPaired, 0.05, 2, 0.80, 1, 0.5), {30, 0}, 0.529235615113},
    {"one group of 2 (one degree of freedom)", MakePlan(kOne), {2, 0}, 11.5498884359},
};

TEST(PlanSensitivity, MatchesPwr) {
  for (const SensitivityRow& row : kSensitivity) {
    SCOPED_TRACE(row.name);
    ExpectNear(effect::SmallestEffect(row.plan, row.sizes), row.d);
  }
}

// At the smallest d the power is the target, whatever the design.
TEST(PlanSensitivity, PowerAtTheAnswerIsTheTarget) {
  const Plan plans[] = {MakePlan(kTwo, 0.001, 1, 0.99, 3), MakePlan(kPaired, 0.2, 2, 0.5, 1, -0.9),
                        MakePlan(kOne, 0.5, 1, 0.9999), MakePlan(kOne, 0.001, 1, 0.95)};
  const Sizes sizes[] = {{2, 2}, {3, 0}, {1000000, 0}, {2, 0}};
  for (std::size_t i = 0; i < std::size(plans); ++i) {
    SCOPED_TRACE(i);
    const Figure d = effect::SmallestEffect(plans[i], sizes[i]);
    ASSERT_TRUE(d.available());
    ExpectNear(effect::PowerAt(plans[i], *d.value, sizes[i]), plans[i].target);
  }
  EXPECT_FALSE(effect::SmallestEffect(MakePlan(kTwo), {1, 20}).available());
  EXPECT_FALSE(effect::SmallestEffect(MakePlan(kTwo), {20, 1}).available());
  EXPECT_FALSE(effect::SmallestEffect(MakePlan(kOne), {1, 0}).available());
}

struct PowerRow {
  const char* name;
  Plan plan;
  double d;
  Sizes sizes;
  double power;
};

const PowerRow kPower[] = {
    {"d 0.5, 20 + 20, alpha 0.01, one-sided",
     MakePlan(kTwo, 0.01, 1),
     0.5,
     {20, 20},
     0.211547204931},
    {"d 0.6, 30 + 45", MakePlan(kTwo), 0.6, {30, 45}, 0.709533038822},
    {"d 0.8, 12 + 20, alpha 0.5, one-sided", MakePlan(kTwo, 0.5, 1), 0.8, {12, 20}, 0.985770131542},
    {"d 0: the level", MakePlan(kTwo), 0, {20, 20}, 0.05},
    {"one group d 0.4, n 25", MakePlan(kOne), 0.4, {25, 0}, 0.484018280696},
    {"paired d 0.5, r 0.5, n 34",
     MakePlan(kPaired, 0.05, 2, 0.80, 1, 0.5),
     0.5,
     {34, 0},
     0.807777501279},
};

TEST(PlanPower, MatchesPwr) {
  for (const PowerRow& row : kPower) {
    SCOPED_TRACE(row.name);
    ExpectNear(effect::PowerAt(row.plan, row.d, row.sizes), row.power);
  }
}

// The curves pass through the answers: at the planned total the power curve
// is the power of the planned sizes, and at d_min the sensitivity curve is
// the target.
TEST(PlanCurves, PassThroughTheAnswers) {
  const Plan plan = MakePlan(kTwo);
  const auto bySize = effect::PowerBySize(plan, 0.5, 0, 256, 129);
  ASSERT_EQ(bySize.size(), 129u);
  EXPECT_EQ(bySize.front().x, 4);  // the smallest total
  EXPECT_EQ(bySize.back().x, 256);
  for (std::size_t i = 1; i < bySize.size(); ++i) {
    ASSERT_TRUE(bySize[i].power.has_value());
    EXPECT_GT(*bySize[i].power, *bySize[i - 1].power);
  }
  const auto atPlan = effect::PowerBySize(plan, 0.5, 128, 128, 2);
  ExpectNear(Figure::Of(*atPlan.front().power), 0.801459557922);

  const auto byEffect = effect::PowerByEffect(plan, {20, 20}, 0, 0.909129032682, 101);
  ASSERT_EQ(byEffect.size(), 101u);
  ExpectNear(Figure::Of(*byEffect.front().power), 0.05);
  ExpectNear(Figure::Of(*byEffect.back().power), 0.80);

  EXPECT_TRUE(effect::PowerByEffect(plan, {1, 1}, 0, 1, 101).empty());
  EXPECT_TRUE(effect::PowerBySize(plan, 0.5, 10, 5, 101).empty());
}

// R 4.2.2: pnorm(d), 2 * pnorm(-abs(d) / 2), pnorm(d / sqrt(2)).
TEST(Overlap, MatchesR) {
  const struct {
    double d, u3, overlap, superiority;
  } rows[] = {
      {0.5, 0.691462461274013, 0.802587348634153, 0.638163195084118},
      {-0.8, 0.211855398583397, 0.689156516779352, 0.285803822476666},
      {0, 0.5, 1, 0.5},
      {3, 0.998650101968370, 0.133614402537716, 0.983052573237655},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.d);
    const auto overlap = effect::OverlapAt(row.d);
    ASSERT_TRUE(overlap.has_value());
    ExpectNear(Figure::Of(overlap->u3), row.u3);
    ExpectNear(Figure::Of(overlap->overlap), row.overlap);
    ExpectNear(Figure::Of(overlap->superiority), row.superiority);
  }
  EXPECT_FALSE(effect::OverlapAt(std::numeric_limits<double>::quiet_NaN()).has_value());
  EXPECT_FALSE(effect::OverlapAt(std::numeric_limits<double>::infinity()).has_value());
}

// ------------------------------------------------------------ equivalence

Plan Tost(PlanDesign design, double lower, double upper, double target = 0.80, double ratio = 1,
          std::optional<double> r = std::nullopt, double alpha = 0.05) {
  Plan plan = MakePlan(design, alpha, 2, target, ratio, r);
  plan.test = effect::PlanTest::Equivalence;
  plan.lowerBound = lower;
  plan.upperBound = upper;
  return plan;
}

// True -4 and bounds +/-19.2 at SD 18, in d.
constexpr double kTrue = -4.0 / 18;
constexpr double kBound = 19.2 / 18;

// The power of the equivalence test: tests/data/tost_values.py (mpmath,
// 40 digits, integrating the window of the mean over the chi distribution
// of the SD). The first four are also published sample-size software
// results to 5 digits: 0.28871, 0.69339, 0.94326, 0.99458.
struct TostPowerRow {
  const char* name;
  Plan plan;
  double d;
  Sizes sizes;
  double power;
};

TEST(PlanEquivalence, PowerMatchesIntegration) {
  const TostPowerRow rows[] = {
      {"8 per group", Tost(kTwo, -kBound, kBound), kTrue, {8, 8}, 0.288712398275407},
      {"15 per group", Tost(kTwo, -kBound, kBound), kTrue, {15, 15}, 0.693388760912776},
      {"18 per group", Tost(kTwo, -kBound, kBound), kTrue, {18, 18}, 0.782811147971939},
      {"19 per group", Tost(kTwo, -kBound, kBound), kTrue, {19, 19}, 0.806012754038638},
      {"30 per group", Tost(kTwo, -kBound, kBound), kTrue, {30, 30}, 0.943255730254001},
      {"50 per group", Tost(kTwo, -kBound, kBound), kTrue, {50, 50}, 0.994581553230887},
      {"unequal sizes, bounds not symmetric",
       Tost(kTwo, -0.5, 0.6),
       0.1,
       {20, 35},
       0.228372533041322},
      {"paired with r 0.6", Tost(kPaired, -0.4, 0.4, 0.8, 1, 0.6), 0.1, {30, 0}, 0.4698977411729},
      {"one group, alpha 0.025",
       Tost(kOne, -0.6, 0.4, 0.8, 1, std::nullopt, 0.025),
       -0.2,
       {25, 0},
       0.311073489675967},
      // The edges: bounds so narrow that the power is all but 0, so wide
      // that it is all but 1, a true effect at a bound (about alpha) and two
      // degrees of freedom.
      {"narrow bounds", Tost(kTwo, -0.05, 0.05), 0, {10, 10}, 1.80235733727422e-21},
      {"wide bounds", Tost(kTwo, -3, 3), 0, {20, 20}, 0.999999999999982},
      {"true effect at a bound", Tost(kTwo, -0.2, 0.2), 0.2, {1000, 1000}, 0.0499999999998522},
      {"one group of 3", Tost(kOne, -3, 3), 0, {3, 0}, 0.880420733081586},
      {"one group of 2", Tost(kOne, -1, 1), 0, {2, 0}, 0.0864742764663745},
      {"two groups of 2", Tost(kTwo, -4, 4), 0.5, {2, 2}, 0.660505156412107},
  };
  for (const TostPowerRow& row : rows) {
    SCOPED_TRACE(row.name);
    ExpectNear(effect::PowerAt(row.plan, row.d, row.sizes), row.power);
  }
}

TEST(PlanEquivalence, SmallestSizes) {
  // 18 per group reach 0.7828, 19 reach 0.8060 (the published 19).
  const effect::APriori published = effect::SmallestSizes(Tost(kTwo, -kBound, kBound), kTrue);
  ExpectSize(published.nA, 19);
  ExpectSize(published.nB, 19);
  ExpectSize(published.total, 38);
  ExpectNear(published.power, 0.806012754038638);
  // Ratio 2: nA 51 (with 102) reaches 0.7914, nA 52 (with 104) 0.8016.
  const effect::APriori ratio = effect::SmallestSizes(Tost(kTwo, -0.5, 0.5, 0.8, 2), 0);
  ExpectSize(ratio.nA, 52);
  ExpectSize(ratio.nB, 104);
  ExpectNear(ratio.power, 0.801590291532798);
  // A true effect on or beyond a bound: no size reaches the target.
  for (const double d : {0.5, -0.5, 0.7}) {
    SCOPED_TRACE(d);
    EXPECT_EQ(effect::SmallestSizes(Tost(kTwo, -0.5, 0.5), d).nA.missing, Missing::NoEffect);
  }
  // A true effect a hair inside a bound needs more than 32-bit sizes.
  EXPECT_EQ(effect::SmallestSizes(Tost(kTwo, -0.5, 0.5), 0.5 - 1e-6).nA.missing,
            Missing::BeyondLargestSize);
  // Bounds the wrong way round are no plan.
  EXPECT_EQ(effect::SmallestSizes(Tost(kTwo, 0.5, -0.5), 0).nA.missing, Missing::NotComputable);
  EXPECT_FALSE(effect::PowerAt(Tost(kTwo, 0.5, 0.5), 0, {20, 20}).available());
}

// The narrowest symmetric bound for power 0.8: tests/data/tost_values.py.
TEST(PlanEquivalence, SmallestBound) {
  const struct {
    const char* name;
    Plan plan;
    Sizes sizes;
    double d, bound;
  } rows[] = {
      {"50 per group", Tost(kTwo, -1, 1), {50, 50}, 0, 0.589369020301223},
      {"50 per group, true 0.1", Tost(kTwo, -1, 1), {50, 50}, 0.1, 0.62072179579693},
      {"50 per group, true -0.1", Tost(kTwo, -1, 1), {50, 50}, -0.1, 0.62072179579693},
      {"one group of 40", Tost(kOne, -1, 1), {40, 0}, 0, 0.470975016341509},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const Figure bound = effect::SmallestBound(row.plan, row.sizes, row.d);
    ExpectNear(bound, row.bound);
    // At the bound the power is the target.
    ExpectNear(
        effect::PowerAt(Tost(row.plan.design, -*bound.value, *bound.value), row.d, row.sizes), 0.8);
  }
  // Paired with r: the bound is between the conditions, d_z's times sqrt(2 (1 - r)).
  const Figure dz = effect::SmallestBound(Tost(kPaired, -1, 1), {40, 0});
  const Figure withR = effect::SmallestBound(Tost(kPaired, -1, 1, 0.8, 1, 0.6), {40, 0});
  ExpectNear(dz, 0.470975016341509);
  ExpectNear(withR, 0.470975016341509 * std::sqrt(0.8));
  // The t test has no bound, the equivalence test no smallest d.
  EXPECT_FALSE(effect::SmallestBound(MakePlan(kTwo), {50, 50}).available());
  EXPECT_FALSE(effect::SmallestEffect(Tost(kTwo, -1, 1), {50, 50}).available());
}

// The curves pass through the answers; power against the true effect peaks
// between the bounds and falls to about alpha at each.
TEST(PlanEquivalence, Curves) {
  const Plan plan = Tost(kTwo, -kBound, kBound);
  const auto bySize = effect::PowerBySize(plan, kTrue, 16, 100, 43);  // totals 16, 18, ...
  ASSERT_EQ(bySize.size(), 43U);
  ASSERT_TRUE(bySize[11].power.has_value());
  EXPECT_EQ(bySize[11].x, 38);
  EXPECT_NEAR(*bySize[11].power, 0.806012754038638, 1e-6);

  const Plan wide = Tost(kTwo, -0.2, 0.2);
  const auto byEffect = effect::PowerByEffect(wide, {1000, 1000}, -0.2, 0.2, 5);
  ASSERT_EQ(byEffect.size(), 5U);
  EXPECT_NEAR(*byEffect[0].power, 0.0499999999998522, 1e-6);
  EXPECT_NEAR(*byEffect[4].power, 0.0499999999998522, 1e-6);
  EXPECT_GT(*byEffect[2].power, *byEffect[1].power);
  EXPECT_NEAR(*byEffect[1].power, *byEffect[3].power, 1e-12);

  const auto byBound =
      effect::PowerByBound(Tost(kTwo, -1, 1), {50, 50}, 0, 0, 0.589369020301223 * 2, 3);
  ASSERT_EQ(byBound.size(), 3U);
  EXPECT_EQ(byBound[0].power, 0.0);
  EXPECT_NEAR(*byBound[1].power, 0.8, 1e-6);
  EXPECT_GT(*byBound[2].power, 0.99);
  EXPECT_TRUE(effect::PowerByBound(MakePlan(kTwo), {50, 50}, 0, 0, 1, 3).empty());
}

// The interval of d that the sizes give when d is observed: the details'
// interval (tests/data/level_intervals.py: d 0.5 from 20 and 20 at 90 %),
// and for paired with r d_z's times sqrt(2 (1 - r)).
TEST(PlanInterval, AsTheDetailsGiveIt) {
  const effect::PlannedInterval two = effect::IntervalAt(MakePlan(kTwo), 0.5, {20, 20}, 0.90);
  ExpectNear(two.lower, -0.0317964764857652);
  ExpectNear(two.upper, 1.02535979305105);
  const double scale = std::sqrt(2 * (1 - 0.6));
  const effect::PlannedInterval dz =
      effect::IntervalAt(MakePlan(kPaired), 0.5 / scale, {30, 0}, 0.99);
  const effect::PlannedInterval d =
      effect::IntervalAt(MakePlan(kPaired, 0.05, 2, 0.8, 1, 0.6), 0.5, {30, 0}, 0.99);
  ExpectNear(d.lower, *dz.lower.value * scale);
  ExpectNear(d.upper, *dz.upper.value * scale);
  EXPECT_FALSE(effect::IntervalAt(MakePlan(kTwo), 0.5, {20, 20}, 0.9995).lower.available());
}

}  // namespace
