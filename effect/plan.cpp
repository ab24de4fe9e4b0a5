// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect/plan.h"

#include <algorithm>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/tools/toms748_solve.hpp>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <vector>

#include "effect/boost_math.h"
#include "effect/equivalence.h"

namespace effect {
namespace {

namespace bm = boost::math;
// Errors throw, and are caught here.
using boost_math::Normal;
using boost_math::Policy;

// The most steps of widening a bracket and of narrowing it; 63 doublings
// cover every 64-bit size.
constexpr int kMaxWidening = 64;
constexpr std::uintmax_t kMaxNarrowing = 100;
constexpr int kMaxBisection = 64;
// A noncentrality is found to this relative width, far finer than the 1e-6
// the figures are checked to.
constexpr double kNoncentralityTolerance = 1e-13;

// A power that Boost could not give ends the search it is part of.
struct NoPower {};

// Degrees of freedom and noncentrality per unit of tested effect, for sizes
// that may be real numbers (the curves).
struct Test {
  double df;
  double ncpPerEffect;
};

bool TwoGroups(const Plan& plan) { return plan.design == PlanDesign::TwoGroups; }

Test TestOf(const Plan& plan, double nA, double nB) {
  if (TwoGroups(plan)) return {nA + nB - 2, std::sqrt(nA * nB / (nA + nB))};
  return {nA - 1, std::sqrt(nA)};
}

Test TestOf(const Plan& plan, const Sizes& sizes) {
  return TestOf(plan, static_cast<double>(sizes.nA), static_cast<double>(sizes.nB));
}

bool SizesValid(const Plan& plan, const Sizes& sizes) {
  const auto valid = [](std::int64_t n) { return n >= kSmallestPlanSize && n <= kLargestSize; };
  return valid(sizes.nA) && (!TwoGroups(plan) || valid(sizes.nB));
}

bool Equivalence(const Plan& plan) { return plan.test == PlanTest::Equivalence; }

bool PlanValid(const Plan& plan) {
  const bool boundsValid =
      !Equivalence(plan) || (std::isfinite(plan.lowerBound) && std::isfinite(plan.upperBound) &&
                             plan.lowerBound < plan.upperBound);
  const bool ratioValid =
      !TwoGroups(plan) || (plan.ratio >= kSmallestRatio && plan.ratio <= kLargestRatio);
  const bool rValid = !plan.r || (plan.design == PlanDesign::Paired && *plan.r > -1 && *plan.r < 1);
  return plan.alpha > 0 && plan.alpha <= kLargestAlpha && (plan.tails == 1 || plan.tails == 2) &&
         plan.target > plan.alpha && plan.target < 1 && ratioValid && rValid && boundsValid &&
         (plan.test == PlanTest::Difference || Equivalence(plan));
}

// d per unit of tested effect: sqrt(2 (1 - r)) for paired with r, else 1.
double EffectScale(const Plan& plan) {
  return plan.design == PlanDesign::Paired && plan.r ? std::sqrt(2 * (1 - *plan.r)) : 1;
}

// The effect as the test sees it: the t test's in the direction of the
// effect, the equivalence test's with its sign (its bounds scaled alike).
double Tested(const Plan& plan, double d) {
  return Equivalence(plan) ? d / EffectScale(plan) : TestedEffect(plan, d);
}

// The power of the test at a tested effect; the equivalence test's bounds
// are symmetric +/- bound when one is given, else the plan's.
std::optional<double> PowerOf(const Plan& plan, const Test& test, double effect,
                              std::optional<double> bound = std::nullopt) {
  if (!Equivalence(plan)) {
    return TTestPower(test.df, effect * test.ncpPerEffect, plan.alpha, plan.tails);
  }
  if (bound && !(*bound > 0)) return 0.0;  // no window between the bounds
  const double scale = EffectScale(plan);
  const double lower = bound ? -*bound : plan.lowerBound / scale;
  const double upper = bound ? *bound : plan.upperBound / scale;
  return EquivalencePower(test.df, 1 / test.ncpPerEffect, effect, lower, upper, plan.alpha);
}

double PowerOrThrow(const Test& test, double effect, const Plan& plan) {
  const auto power = PowerOf(plan, test, effect);
  if (!power) throw NoPower{};
  return *power;
}

Figure Power(const Plan& plan, const Test& test, double effect) {
  const auto power = PowerOf(plan, test, effect);
  return power ? Figure::Of(*power) : Figure::Without(Missing::NotComputable);
}

// Whether some size reaches the target: a t test needs an effect, the
// equivalence test a true effect strictly between the bounds.
bool Reachable(const Plan& plan, double effect) {
  if (!Equivalence(plan)) return effect != 0;
  const double scale = EffectScale(plan);
  return effect > plan.lowerBound / scale && effect < plan.upperBound / scale;
}

Sizes SizesOf(const Plan& plan, std::int64_t nA) {
  return {nA, TwoGroups(plan) ? SecondSize(plan.ratio, nA) : 0};
}

// The smallest nA whose sizes are all at least the smallest.
std::int64_t SmallestFirstSize(const Plan& plan) {
  if (!TwoGroups(plan)) return kSmallestPlanSize;
  // ceil(ratio n) >= 2 needs n > 1 / ratio; the loop only mends rounding.
  auto n = std::max(kSmallestPlanSize, static_cast<std::int64_t>(std::floor(1 / plan.ratio)));
  for (int i = 0; i < 4 && SecondSize(plan.ratio, n) < kSmallestPlanSize; ++i) ++n;
  return n;
}

// The largest nA whose nB stays within the 32-bit sizes.
std::int64_t LargestFirstSize(const Plan& plan) {
  if (!TwoGroups(plan) || plan.ratio <= 1) return kLargestSize;
  auto n = static_cast<std::int64_t>(std::floor(static_cast<double>(kLargestSize) / plan.ratio));
  for (int i = 0; i < 4 && SecondSize(plan.ratio, n) > kLargestSize; ++i) --n;
  return n;
}

// z_(1-alpha/tails), from the upper tail: 1 - alpha/tails rounds to 1 for
// alpha/tails below 2^-54, whose quantile is infinite.
double UpperQuantile(const Plan& plan) {
  return bm::quantile(bm::complement(Normal(), plan.alpha / plan.tails));
}

}  // namespace

double TestedEffect(const Plan& plan, double d) { return std::fabs(d) / EffectScale(plan); }

std::int64_t SecondSize(double ratio, std::int64_t nA) {
  const double exact = ratio * static_cast<double>(nA);
  const double product = exact * (1 - 4 * std::numeric_limits<double>::epsilon());
  return static_cast<std::int64_t>(std::ceil(product));
}

std::int64_t TotalSize(const Plan& plan, const Sizes& sizes) {
  return TwoGroups(plan) ? sizes.nA + sizes.nB : sizes.nA;
}

std::int64_t SmallestTotal(const Plan& plan) {
  return TotalSize(plan, SizesOf(plan, SmallestFirstSize(plan)));
}

// The power grows with nA (nB grows with it), so once [lo, hi] brackets the
// smallest nA that reaches the target, bisection finds it in at most 31
// steps. The bracket starts from the normal approximation
// nA = (1 + 1/ratio) ((z_(1-alpha/tails) + z_target) / d)^2 (n for one
// group), usually within a step or two of the answer.
APriori SmallestSizes(const Plan& plan, double d) {
  const Figure none = Figure::Without(Missing::NotComputable);
  APriori answer{none, none, none, none};
  if (!TwoGroups(plan)) answer.nB = Figure::Without(Missing::None);
  if (!PlanValid(plan) || !std::isfinite(d)) return answer;
  const double effect = Tested(plan, d);
  if (!Reachable(plan, effect)) {
    answer.nA = answer.nB = answer.total = answer.power = Figure::Without(Missing::NoEffect);
    if (!TwoGroups(plan)) answer.nB = Figure::Without(Missing::None);
    return answer;
  }
  const std::int64_t smallest = SmallestFirstSize(plan);
  const std::int64_t largest = LargestFirstSize(plan);
  const auto reaches = [&](std::int64_t nA) {
    return PowerOrThrow(TestOf(plan, SizesOf(plan, nA)), effect, plan) >= plan.target;
  };

  try {
    // The equivalence test: the margin to the nearer bound, at the one
    // test's alpha (and half the missing power when both tests could fail).
    double margin = effect;
    double z = UpperQuantile(plan) + bm::quantile(Normal(), plan.target);
    if (Equivalence(plan)) {
      const double scale = EffectScale(plan);
      margin = std::min(effect - plan.lowerBound / scale, plan.upperBound / scale - effect);
      z = bm::quantile(bm::complement(Normal(), plan.alpha)) +
          bm::quantile(Normal(), (1 + plan.target) / 2);
    }
    const double perGroup = TwoGroups(plan) ? 1 + 1 / plan.ratio : 1;
    const double guess = perGroup * (z / margin) * (z / margin);
    const std::int64_t start =
        guess >= static_cast<double>(largest)
            ? largest
            : std::clamp(static_cast<std::int64_t>(std::ceil(guess)), smallest, largest);

    // Invariant once bracketed: lo does not reach the target, hi does.
    std::int64_t lo = 0;
    std::int64_t hi = 0;
    std::int64_t step = 1;
    bool found = false;
    if (reaches(start)) {
      hi = start;
      for (int i = 0; i < kMaxWidening && !found; ++i) {
        if (hi == smallest) {
          lo = hi;
          found = true;
          break;
        }
        lo = std::max(smallest, hi - step);
        if (!reaches(lo)) {
          found = true;
        } else {
          hi = lo;
          step *= 2;
        }
      }
    } else {
      lo = start;
      for (int i = 0; i < kMaxWidening && !found; ++i) {
        if (lo == largest) {
          answer.nA = answer.nB = answer.total = answer.power =
              Figure::Without(Missing::BeyondLargestSize);
          if (!TwoGroups(plan)) answer.nB = Figure::Without(Missing::None);
          return answer;
        }
        hi = std::min(largest, lo + step);
        if (reaches(hi)) {
          found = true;
        } else {
          lo = hi;
          step *= 2;
        }
      }
    }
    if (!found) return answer;
    for (int i = 0; i < kMaxBisection && hi - lo > 1; ++i) {
      const std::int64_t mid = lo + (hi - lo) / 2;
      (reaches(mid) ? hi : lo) = mid;
    }
    const Sizes sizes = SizesOf(plan, hi);
    answer.nA = Figure::Of(static_cast<double>(sizes.nA));
    if (TwoGroups(plan)) answer.nB = Figure::Of(static_cast<double>(sizes.nB));
    answer.total = Figure::Of(static_cast<double>(TotalSize(plan, sizes)));
    answer.power = Power(plan, TestOf(plan, sizes), effect);
  } catch (const NoPower&) {
  } catch (const std::exception&) {
  }
  return answer;
}

// The power grows with the noncentrality from alpha at 0, so the root is
// bracketed between 0 (or the last bound that fell short) and doublings of
// the normal approximation z_(1-alpha/tails) + z_target, then narrowed.
Figure SmallestEffect(const Plan& plan, const Sizes& sizes) {
  const Figure none = Figure::Without(Missing::NotComputable);
  if (!PlanValid(plan) || !SizesValid(plan, sizes) || Equivalence(plan)) return none;
  const Test test = TestOf(plan, sizes);
  const Test unit{test.df, 1};
  const auto excess = [&](double ncp) { return PowerOrThrow(unit, ncp, plan) - plan.target; };
  try {
    double a = 0;
    double fa = plan.alpha - plan.target;
    double b = UpperQuantile(plan) + bm::quantile(Normal(), plan.target);
    if (!(b > 0)) b = 1;
    double fb = excess(b);
    for (int i = 0; fb < 0; ++i) {
      if (i == kMaxWidening) return none;
      a = b;
      fa = fb;
      b *= 2;
      fb = excess(b);
    }
    if (fb == 0) return Figure::Of(b / test.ncpPerEffect * EffectScale(plan));
    const auto closeEnough = [](double x, double y) {
      return std::fabs(x - y) <= kNoncentralityTolerance * std::max(1.0, std::fabs(x));
    };
    std::uintmax_t steps = kMaxNarrowing;
    const auto root = bm::tools::toms748_solve(excess, a, b, fa, fb, closeEnough, steps, Policy());
    if (steps >= kMaxNarrowing) return none;
    const double ncp = (root.first + root.second) / 2;
    return Figure::Of(ncp / test.ncpPerEffect * EffectScale(plan));
  } catch (const NoPower&) {
  } catch (const std::exception&) {
  }
  return none;
}

Figure PowerAt(const Plan& plan, double d, const Sizes& sizes) {
  if (!PlanValid(plan) || !SizesValid(plan, sizes) || !std::isfinite(d)) {
    return Figure::Without(Missing::NotComputable);
  }
  return Power(plan, TestOf(plan, sizes), Tested(plan, d));
}

PlannedInterval IntervalAt(const Plan& plan, double d, const Sizes& sizes, double level) {
  const Figure none = Figure::Without(Missing::NotComputable);
  PlannedInterval out{none, none};
  if (!PlanValid(plan) || !SizesValid(plan, sizes) || !std::isfinite(d) || !LevelValid(level)) {
    return out;
  }
  const Test test = TestOf(plan, sizes);
  const double scale = EffectScale(plan);
  const double t = d / scale * test.ncpPerEffect;
  // As the details window's: the default level keeps its exact tail.
  const double tail = level == kDefaultLevel ? 0.025 : (1 - level) / 2;
  const auto lower = NoncentralityAt(t, test.df, 1 - tail);
  const auto upper = NoncentralityAt(t, test.df, tail);
  if (lower) out.lower = Figure::Of(*lower / test.ncpPerEffect * scale);
  if (upper) out.upper = Figure::Of(*upper / test.ncpPerEffect * scale);
  return out;
}

// The power grows with the bound delta once it passes |d|: bracketed between
// |d| (power below alpha) and doublings past it of the normal
// approximation, then narrowed by TOMS 748.
Figure SmallestBound(const Plan& plan, const Sizes& sizes, double d) {
  const Figure none = Figure::Without(Missing::NotComputable);
  if (!PlanValid(plan) || !SizesValid(plan, sizes) || !Equivalence(plan) || !std::isfinite(d)) {
    return none;
  }
  const Test test = TestOf(plan, sizes);
  const double effect = d / EffectScale(plan);
  const auto excess = [&](double bound) {
    const auto power = PowerOf(plan, test, effect, bound);
    if (!power) throw NoPower{};
    return *power - plan.target;
  };
  try {
    double a = std::fabs(effect);
    double fa = excess(a);
    const double z = bm::quantile(bm::complement(Normal(), plan.alpha)) +
                     bm::quantile(Normal(), (1 + plan.target) / 2);
    double step = z / test.ncpPerEffect;
    if (!(step > 0) || !std::isfinite(step)) return none;
    double b = a + step;
    double fb = excess(b);
    for (int i = 0; fb < 0; ++i) {
      if (i == kMaxWidening) return none;
      a = b;
      fa = fb;
      step *= 2;
      b = a + step;
      fb = excess(b);
    }
    if (fb == 0) return Figure::Of(b * EffectScale(plan));
    if (fa >= 0) return none;
    const auto closeEnough = [](double x, double y) {
      return std::fabs(x - y) <= kNoncentralityTolerance * std::max(1e-3, std::fabs(x));
    };
    std::uintmax_t steps = kMaxNarrowing;
    const auto root = bm::tools::toms748_solve(excess, a, b, fa, fb, closeEnough, steps, Policy());
    if (steps >= kMaxNarrowing) return none;
    return Figure::Of((root.first + root.second) / 2 * EffectScale(plan));
  } catch (const NoPower&) {
  } catch (const std::exception&) {
  }
  return none;
}

std::vector<CurvePoint> PowerBySize(const Plan& plan, double d, double from, double to,
                                    int points) {
  std::vector<CurvePoint> curve;
  if (!PlanValid(plan) || !std::isfinite(d) || points < 2 || !(from <= to)) return curve;
  const double effect = Tested(plan, d);
  const double smallest = static_cast<double>(SmallestTotal(plan));
  from = std::max(from, smallest);
  to = std::max(to, from);
  curve.reserve(static_cast<std::size_t>(points));
  for (int i = 0; i < points; ++i) {
    const double total = from + (to - from) * i / (points - 1);
    const double nA = TwoGroups(plan) ? total / (1 + plan.ratio) : total;
    const Test test = TestOf(plan, nA, total - nA);
    curve.push_back({total, Power(plan, test, effect).value});
  }
  return curve;
}

std::vector<CurvePoint> PowerByEffect(const Plan& plan, const Sizes& sizes, double from, double to,
                                      int points) {
  std::vector<CurvePoint> curve;
  if (!PlanValid(plan) || !SizesValid(plan, sizes) || points < 2 || !(from <= to) ||
      !std::isfinite(from) || !std::isfinite(to)) {
    return curve;
  }
  const Test test = TestOf(plan, sizes);
  curve.reserve(static_cast<std::size_t>(points));
  for (int i = 0; i < points; ++i) {
    const double d = from + (to - from) * i / (points - 1);
    curve.push_back({d, Power(plan, test, Tested(plan, d)).value});
  }
  return curve;
}

std::vector<CurvePoint> PowerByBound(const Plan& plan, const Sizes& sizes, double d, double from,
                                     double to, int points) {
  std::vector<CurvePoint> curve;
  if (!PlanValid(plan) || !SizesValid(plan, sizes) || !Equivalence(plan) || points < 2 ||
      !(from <= to) || !std::isfinite(from) || !std::isfinite(to) || !std::isfinite(d)) {
    return curve;
  }
  const Test test = TestOf(plan, sizes);
  const double scale = EffectScale(plan);
  curve.reserve(static_cast<std::size_t>(points));
  for (int i = 0; i < points; ++i) {
    const double bound = from + (to - from) * i / (points - 1);
    const auto power = bound > 0 ? PowerOf(plan, test, d / scale, bound / scale) : 0.0;
    curve.push_back({bound, power});
  }
  return curve;
}

}  // namespace effect
