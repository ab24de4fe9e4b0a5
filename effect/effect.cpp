// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect/effect.h"

#include <algorithm>
#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <boost/math/tools/toms748_solve.hpp>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>

#include "effect/boost_math.h"
#include "effect/plan.h"

namespace effect {
namespace {

namespace bm = boost::math;
// Boost's errors are caught below, each giving one unavailable figure.
using boost_math::Guarded;
using boost_math::NoncentralT;
using boost_math::Normal;
using boost_math::Policy;
using boost_math::StudentT;

constexpr double kAlpha = 0.05;

// Root searches: the most steps of widening a bracket and of narrowing it.
constexpr int kMaxWidening = 64;
constexpr std::uintmax_t kMaxNarrowing = 100;
// A noncentrality is found to this relative width (absolute below 1); far
// finer than the 1e-6 the figures are checked to.
constexpr double kNoncentralityTolerance = 1e-12;

// What a search that found no root returns inside Guarded.
constexpr double kNoRoot = std::numeric_limits<double>::quiet_NaN();

// ------------------------------------------------------- noncentral t tails
//
// Boost's noncentral t sums a Poisson-weighted series that starts at the
// term k = ncp^2 / 2, held in an int, and walks down to 0 with no bound on
// its steps. Far from 0 it fails in three ways: the walk takes seconds (ncp
// in the ten thousands), k + 1 overflows (ncp just below 65536, undefined
// behaviour), and at small degrees of freedom the series gives up in narrow
// bands (df 1 near ncp 488, df 2 near 120, df 3 near 76, df 2 at -58 for a
// small critical value). Below kSeriesNoncentrality none of this happens
// (checked on a grid of df 1 to 2^31 and levels 0.001 to 0.2), and Boost
// answers in microseconds; beyond it the tails are found without the series.

enum class Tail { Upper, Lower };  // P(T > x), P(T <= x)

constexpr double kSeriesNoncentrality = 38;
// T = (Z + ncp) / S with Z standard normal and S^2 a chi-square over its
// degrees of freedom; S's reach in units of 1 / sqrt(df), see below.
constexpr double kChiReach = 12;
// Adaptive Gauss-Kronrod: at most 2^kMaxHalvings pieces of 31 points, to a
// relative error estimate that is far above the error found against mpmath
// (below 1e-14).
constexpr unsigned kMaxHalvings = 8;
constexpr double kQuadratureTolerance = 1e-10;

// One tail of the noncentral t; throws where Boost raises an error.
double NoncentralTail(double df, double ncp, double x, Tail tail) {
  bool upper = tail == Tail::Upper;
  // P(T <= x) = P(-T >= -x), and -T is noncentral t at -ncp: keep x >= 0.
  if (x < 0) {
    x = -x;
    ncp = -ncp;
    upper = !upper;
  }
  if (std::fabs(ncp) < kSeriesNoncentrality) {
    const NoncentralT t(df, ncp);
    return upper ? bm::cdf(bm::complement(t, x)) : bm::cdf(t, x);
  }
  // Far below 0: P(T > x) <= P(Z > -ncp) < 1e-315, since x S >= 0.
  if (ncp < 0) return upper ? 0 : 1;
  // Far above 0: the definition itself, P(T > x) = P(Z > x S - ncp) as the
  // mean over S of the normal's upper tail. The log of S's density has a
  // second derivative of at most -df, so S lies within 12 / sqrt(df) of its
  // mode but for less than 1e-22, and Z beyond 9 has less than 1e-18: what
  // lies outside is left out, far below any shown digit.
  const double mode = std::sqrt(std::max(df - 1, 0.0) / df);
  const double from = std::max(0.0, mode - kChiReach / std::sqrt(df));
  const double to = mode + kChiReach / std::sqrt(df);
  // Where Z would have to pass 9 for either tail, the other is the answer.
  if (x * to <= ncp - 9) return upper ? 1 : 0;
  if (x * from >= ncp + 9) return upper ? 0 : 1;
  const auto overS = [&](double s) {
    if (!(s > 0)) return 0.0;
    const double density = bm::gamma_p_derivative(df / 2, df * s * s / 2, Policy()) * df * s;
    const double z = ncp - x * s;
    return density * (upper ? bm::cdf(Normal(), z) : bm::cdf(bm::complement(Normal(), z)));
  };
  // Integrated by Boost's adaptive Gauss-Kronrod in two pieces: the normal's
  // step (S = ncp / x, over 20 / x), and the side where the normal's tail is
  // near 1. On the other side it is below Phi(-10) < 1e-23: left out.
  const double stepFrom = std::clamp((ncp - 10) / x, from, to);
  const double stepTo = std::clamp((ncp + 10) / x, from, to);
  const auto piece = [&](double a, double b) {
    return b > a ? bm::quadrature::gauss_kronrod<double, 31>::integrate(overS, a, b, kMaxHalvings,
                                                                        kQuadratureTolerance)
                 : 0.0;
  };
  return piece(stepFrom, stepTo) + (upper ? piece(from, stepFrom) : piece(stepTo, to));
}

Figure FromOptional(const std::optional<double>& value) {
  return value ? Figure::Of(*value) : Figure::Without(Missing::NotComputable);
}

// d per unit of noncentrality: d = ncp * sqrt(1/nA + 1/nB) for two groups,
// ncp / sqrt(n) for one.
double DPerNoncentrality(Design design, double nA, double nB) {
  return design == Design::TwoGroups ? std::sqrt(1 / nA + 1 / nB) : 1 / std::sqrt(nA);
}

// Large-sample standard error of d, as a hypotenuse so that d^2 does not
// overflow for a d near the largest double.
double StandardErrorOfD(const Inputs& in) {
  if (in.design == Design::TwoGroups) {
    const double total = in.nA + in.nB;
    return std::hypot(std::sqrt(total / (in.nA * in.nB)), in.d / std::sqrt(2 * total));
  }
  return std::hypot(std::sqrt(1 / in.nA), in.d / std::sqrt(2 * in.nA));
}

Inputs WithSizes(Design design, double d, double t, double df, double nA, double nB) {
  Inputs in;
  in.design = design;
  in.d = d;
  in.sizesKnown = true;
  in.t = t;
  in.df = df;
  in.nA = nA;
  in.nB = nB;
  return in;
}

}  // namespace

// A level typed in per cent and divided by 100 may land an ulp beyond an end
// (99.9 / 100 is above 0.999 in binary): the ends are taken with a margin
// far below any typed digit.
bool LevelValid(double level) {
  constexpr double kMargin = 1e-12;
  return level >= kSmallestLevel - kMargin && level <= kLargestLevel + kMargin;
}

Figure Figure::Of(double v) {
  return std::isfinite(v) ? Figure{v, Missing::None} : Without(Missing::NotComputable);
}

// ------------------------------------------------------------- inputs

Inputs TwoGroups(double d, std::int64_t nA, std::int64_t nB) {
  const double a = static_cast<double>(nA);
  const double b = static_cast<double>(nB);
  return WithSizes(Design::TwoGroups, d, d / DPerNoncentrality(Design::TwoGroups, a, b), a + b - 2,
                   a, b);
}

Inputs TwoGroupsWithoutSizes(double d) {
  Inputs in;
  in.d = d;
  return in;
}

Inputs OneGroup(double d, std::int64_t n) {
  const double size = static_cast<double>(n);
  return WithSizes(Design::OneGroup, d, d * std::sqrt(size), size - 1, size, 0);
}

Inputs OneGroupWithoutSize(double d) {
  Inputs in;
  in.design = Design::OneGroup;
  in.d = d;
  return in;
}

Inputs TValueTwoGroups(double t, std::int64_t df) {
  const double k = static_cast<double>(df);
  const double n = (k + 2) / 2;
  return WithSizes(Design::TwoGroups, t * DPerNoncentrality(Design::TwoGroups, n, n), t, k, n, n);
}

Inputs TValueTwoGroups(double t, std::int64_t n1, std::int64_t n2) {
  const double a = static_cast<double>(n1);
  const double b = static_cast<double>(n2);
  return WithSizes(Design::TwoGroups, t * DPerNoncentrality(Design::TwoGroups, a, b), t, a + b - 2,
                   a, b);
}

Inputs TValueOneGroup(double t, std::int64_t df) {
  const double k = static_cast<double>(df);
  return WithSizes(Design::OneGroup, t / std::sqrt(k + 1), t, k, k + 1, 0);
}

// ------------------------------------------------------------- pieces

// J = Gamma(df/2) / (sqrt(df/2) Gamma((df - 1)/2)), with Boost's ratio of
// gammas, which stays exact where each gamma alone would overflow. At one
// degree of freedom the lower gamma has its pole: no finite J.
std::optional<double> HedgesJ(double df) {
  if (!(df > 1)) return std::nullopt;
  return Guarded(
      [&] { return bm::tgamma_ratio(df / 2, (df - 1) / 2, Policy()) / std::sqrt(df / 2); });
}

std::optional<double> TwoSidedP(double t, double df) {
  if (!(df > 0) || std::isnan(t)) return std::nullopt;
  return Guarded([&] { return 2 * bm::cdf(bm::complement(StudentT(df), std::fabs(t))); });
}

// P(|T| > c) for T noncentral t with the given noncentrality, c the upper
// 2.5 % point of the central t.
std::optional<double> ExactPower(double df, double ncp) { return TTestPower(df, ncp, kAlpha, 2); }

// One-sided: P(T > c), c the upper alpha point of the central t. Two-sided:
// P(T > c) + P(T < -c), c the upper alpha/2 point.
std::optional<double> TTestPower(double df, double ncp, double alpha, int tails) {
  if (!(df >= 1) || std::isnan(ncp) || !(alpha > 0 && alpha < 1) || (tails != 1 && tails != 2)) {
    return std::nullopt;
  }
  const auto power = Guarded([&] {
    const double critical = bm::quantile(bm::complement(StudentT(df), alpha / tails));
    const double upper = NoncentralTail(df, ncp, critical, Tail::Upper);
    return tails == 2 ? upper + NoncentralTail(df, ncp, -critical, Tail::Lower) : upper;
  });
  if (!power) return std::nullopt;
  return std::min(*power, 1.0);  // two disjoint tails; the sum may round above 1
}

// P(T <= t) falls as the noncentrality grows, so the root is bracketed by
// widening steps from the normal approximation of the noncentral t (mean
// ncp, spread sqrt(1 + t^2 / (2 df))) and then narrowed by TOMS 748.
std::optional<double> NoncentralityAt(double t, double df, double probability) {
  if (!(df >= 1) || !(std::fabs(t) <= kLargestIntervalT)) return std::nullopt;
  return Guarded([&]() -> double {
    const auto excess = [&](double ncp) {
      return NoncentralTail(df, ncp, t, Tail::Lower) - probability;
    };
    const double spread = std::sqrt(1 + t * t / (2 * df));
    double a = t - bm::quantile(Normal(), probability) * spread;
    double fa = excess(a);
    if (fa == 0) return a;
    const double direction = fa > 0 ? 1 : -1;  // too much probability below t: larger ncp
    double step = spread;
    double b = a;
    double fb = fa;
    for (int i = 0;; ++i) {
      if (i == kMaxWidening) return kNoRoot;
      a = b;
      fa = fb;
      b = a + direction * step;
      fb = excess(b);
      if (fb == 0) return b;
      if ((fb > 0) != (fa > 0)) break;
      step *= 2;
    }
    if (b < a) {
      std::swap(a, b);
      std::swap(fa, fb);
    }
    const auto closeEnough = [](double x, double y) {
      return std::fabs(x - y) <= kNoncentralityTolerance * std::max(1.0, std::fabs(x));
    };
    std::uintmax_t steps = kMaxNarrowing;
    const auto root = bm::tools::toms748_solve(excess, a, b, fa, fb, closeEnough, steps, Policy());
    if (steps >= kMaxNarrowing) return kNoRoot;
    return (root.first + root.second) / 2;
  });
}

// The planning's a priori search at alpha 0.05, two-sided, equal groups.
Figure SampleSize(Design design, double d, double target) {
  Plan plan;
  plan.design = design == Design::TwoGroups ? PlanDesign::TwoGroups : PlanDesign::OneGroup;
  plan.target = target;
  return SmallestSizes(plan, d).nA;
}

// ------------------------------------------------------------- all figures

Figures Compute(const Inputs& in) {
  Figures out;
  out.design = in.design;
  out.level = in.level;
  out.computedUnderGauss = in.principle == Principle::Gauss;
  out.d = Figure::Of(in.d);
  // A program power without sizes could only rest on sizes made up.
  if (!in.sizesKnown) {
    out.powerProgram = Figure::Without(Missing::NeedsSizes);
  } else {
    out.powerProgram =
        in.programPower ? Figure::Of(*in.programPower) : Figure::Without(Missing::NotComputable);
  }
  for (std::size_t i = 0; i < kTargetPowers.size(); ++i) {
    out.sampleSize[i] = SampleSize(in.design, in.d, kTargetPowers[i]);
  }

  const Figure needsSizes = Figure::Without(Missing::NeedsSizes);
  const Figure none = Figure::Without(Missing::NotComputable);
  if (!in.sizesKnown) {
    out.g = out.dLower = out.dUpper = out.gLower = out.gUpper = out.seD = out.powerExact = out.t =
        out.df = out.p = out.nA = out.nB = out.varG = out.seG = needsSizes;
    return out;
  }
  out.g = out.dLower = out.dUpper = out.gLower = out.gUpper = out.seD = out.powerExact = out.p =
      out.varG = out.seG = none;
  out.t = Figure::Of(in.t);
  out.df = Figure::Of(in.df);
  out.nA = Figure::Of(in.nA);
  out.nB = in.design == Design::TwoGroups ? Figure::Of(in.nB) : none;
  if (!std::isfinite(in.d) || !std::isfinite(in.t) || !(in.df >= 1)) return out;

  out.p = FromOptional(TwoSidedP(in.t, in.df));
  const auto j = HedgesJ(in.df);
  if (j) {
    const double g = *j * in.d;
    out.g = Figure::Of(g);
    const double varG = in.design == Design::TwoGroups
                            ? 1 / in.nA + 1 / in.nB + g * g / (2 * (in.nA + in.nB))
                            : 1 / in.nA + g * g / (2 * in.nA);
    out.varG = Figure::Of(varG);
    out.seG = Figure::Of(std::sqrt(varG));
  }
  out.seD = Figure::Of(StandardErrorOfD(in));
  out.powerExact = FromOptional(ExactPower(in.df, in.t));

  if (!LevelValid(in.level)) return out;
  const double scale = DPerNoncentrality(in.design, in.nA, in.nB);
  // 1 - 0.95 is not 0.05 in binary: the default keeps its exact tail, and
  // with it the digits the intervals have always had.
  const double tail = in.level == kDefaultLevel ? kAlpha / 2 : (1 - in.level) / 2;
  const auto lower = NoncentralityAt(in.t, in.df, 1 - tail);
  const auto upper = NoncentralityAt(in.t, in.df, tail);
  if (lower) out.dLower = Figure::Of(*lower * scale);
  if (upper) out.dUpper = Figure::Of(*upper * scale);
  if (j && lower) out.gLower = Figure::Of(*j * *lower * scale);
  if (j && upper) out.gUpper = Figure::Of(*j * *upper * scale);
  return out;
}

}  // namespace effect
