// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect/equivalence.h"

#include <algorithm>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <cmath>
#include <exception>
#include <optional>

#include "effect/boost_math.h"

namespace effect {
namespace {

namespace bm = boost::math;
// Boost's errors throw, and are caught here.
using boost_math::Guarded;
using boost_math::Normal;
using boost_math::Policy;
using boost_math::StudentT;

// The chi distribution of the sample SD over sigma, S = sqrt(X / df) with X
// chi-square: the log of its density has a second derivative of at most
// -df, so S lies within 12 / sqrt(df) of its mode but for less than 1e-22,
// far below any shown digit.
constexpr double kChiReach = 12;
// Adaptive Gauss-Kronrod: at most 2^kMaxHalvings pieces of 31 points, to a
// relative error estimate far finer than the 1e-6 the figures are checked to.
constexpr unsigned kMaxHalvings = 10;
constexpr double kQuadratureTolerance = 1e-11;
// Beyond this many standard deviations the normal has no mass that shows.
constexpr double kNormalReach = 40;

Figure Of(const std::optional<double>& value) {
  return value ? Figure::Of(*value) : Figure::Without(Missing::NotComputable);
}

bool Valid(const GroupSummary& g) {
  return std::isfinite(g.mean) && std::isfinite(g.sd) && g.sd > 0 && std::isfinite(g.n) && g.n >= 2;
}

// P(a < Z < b) for a standard normal Z, from the tail where it is small, so
// that a window far out keeps its digits.
double NormalBetween(double a, double b) {
  if (!(b > a)) return 0;
  if (a > 0) return bm::cdf(bm::complement(Normal(), a)) - bm::cdf(bm::complement(Normal(), b));
  return bm::cdf(Normal(), b) - bm::cdf(Normal(), a);
}

double UpperT(double df, double t) { return bm::cdf(bm::complement(StudentT(df), t)); }

}  // namespace

WelchTest Welch(const GroupSummary& a, const GroupSummary& b) {
  const Figure none = Figure::Without(Missing::NotComputable);
  WelchTest out{none, none, none};
  if (!Valid(a) || !Valid(b)) return out;
  const double va = a.sd * a.sd / a.n;
  const double vb = b.sd * b.sd / b.n;
  const double t = (a.mean - b.mean) / std::sqrt(va + vb);
  const double df = (va + vb) * (va + vb) / (va * va / (a.n - 1) + vb * vb / (b.n - 1));
  out.t = Figure::Of(t);
  out.df = Figure::Of(df);
  if (out.t.available() && out.df.available()) {
    out.p = Of(Guarded([&] { return 2 * UpperT(df, std::fabs(t)); }));
  }
  return out;
}

AverageVarianceD AverageVarianceSmd(const GroupSummary& a, const GroupSummary& b, double level) {
  const Figure none = Figure::Without(Missing::NotComputable);
  AverageVarianceD out{none, none, none, none, none};
  if (!Valid(a) || !Valid(b)) return out;
  const double df = a.n + b.n - 2;
  const auto j = HedgesJ(df);
  if (!j) return out;
  const double va = a.sd * a.sd;
  const double vb = b.sd * b.sd;
  const double d = *j * (a.mean - b.mean) / std::sqrt((va + vb) / 2);
  // Bonett's variance, as metafor writes it, with the corrected d in it.
  const double variance =
      *j * *j *
      (d * d * (va * va / (a.n - 1) + vb * vb / (b.n - 1)) / (2 * (va + vb) * (va + vb)) +
       (va / (a.n - 1) + vb / (b.n - 1)) / ((va + vb) / 2));
  out.d = Figure::Of(d);
  out.variance = Figure::Of(variance);
  out.se = Figure::Of(std::sqrt(variance));
  if (!LevelValid(level) || !out.d.available() || !out.se.available()) return out;
  const auto z = Guarded([&] { return bm::quantile(bm::complement(Normal(), (1 - level) / 2)); });
  if (!z) return out;
  out.lower = Figure::Of(d - *z * *out.se.value);
  out.upper = Figure::Of(d + *z * *out.se.value);
  return out;
}

StudentWelchContrast CompareStudentWelch(double studentP, double welchP, double alpha,
                                         const GroupSummary& a, const GroupSummary& b) {
  StudentWelchContrast out;
  out.acrossAlpha = (studentP < alpha) != (welchP < alpha);
  const double va = a.sd * a.sd;
  const double vb = b.sd * b.sd;
  out.unequalVariances = a.n != b.n && va > 0 && vb > 0 && std::max(va, vb) > 2 * std::min(va, vb);
  return out;
}

EquivalenceResult Equivalence(const EquivalenceInput& in) {
  const Figure none = Figure::Without(Missing::NotComputable);
  EquivalenceResult out{none,        none, none, none, none,
                        none,        none, none, none, none,
                        none,        none, none, none, 1 - 2 * in.alpha,
                        std::nullopt};
  const bool valid = Valid(in.a) && (!in.twoGroups || Valid(in.b)) && std::isfinite(in.lower) &&
                     std::isfinite(in.upper) && in.lower < in.upper && in.alpha > 0 &&
                     in.alpha < 0.5;
  if (!valid) return out;

  double difference = 0;
  double se = 0;
  double df = 0;
  double sd = 0;
  if (!in.twoGroups) {
    difference = in.a.mean;
    se = in.a.sd / std::sqrt(in.a.n);
    df = in.a.n - 1;
    sd = in.a.sd;
  } else {
    const double va = in.a.sd * in.a.sd;
    const double vb = in.b.sd * in.b.sd;
    difference = in.a.mean - in.b.mean;
    if (in.welch) {
      const WelchTest welch = Welch(in.a, in.b);
      if (!welch.df.available()) return out;
      df = *welch.df.value;
      se = std::sqrt(va / in.a.n + vb / in.b.n);
      sd = std::sqrt((va + vb) / 2);
    } else {
      df = in.a.n + in.b.n - 2;
      sd = std::sqrt(((in.a.n - 1) * va + (in.b.n - 1) * vb) / df);
      se = sd * std::sqrt(1 / in.a.n + 1 / in.b.n);
    }
  }
  const bool inD = in.unit == BoundUnit::D;
  const double lowerRaw = inD ? in.lower * sd : in.lower;
  const double upperRaw = inD ? in.upper * sd : in.upper;
  out.difference = Figure::Of(difference);
  out.se = Figure::Of(se);
  out.sd = Figure::Of(sd);
  out.df = Figure::Of(df);
  out.lowerRaw = Figure::Of(lowerRaw);
  out.upperRaw = Figure::Of(upperRaw);
  out.lowerD = Figure::Of(inD ? in.lower : in.lower / sd);
  out.upperD = Figure::Of(inD ? in.upper : in.upper / sd);
  const double t1 = (difference - lowerRaw) / se;
  const double t2 = (difference - upperRaw) / se;
  out.t1 = Figure::Of(t1);
  out.t2 = Figure::Of(t2);
  if (!out.t1.available() || !out.t2.available() || !out.df.available()) return out;
  out.p1 = Of(Guarded([&] { return UpperT(df, t1); }));
  out.p2 = Of(Guarded([&] { return UpperT(df, -t2); }));
  const auto critical =
      Guarded([&] { return bm::quantile(bm::complement(StudentT(df), in.alpha)); });
  if (critical) {
    out.ciLower = Figure::Of(difference - *critical * se);
    out.ciUpper = Figure::Of(difference + *critical * se);
  }
  if (out.p1.available() && out.p2.available() && out.ciLower.available() &&
      out.ciUpper.available()) {
    if (*out.p1.value < in.alpha && *out.p2.value < in.alpha) {
      out.conclusion = Conclusion::Equivalent;
    } else if (*out.ciLower.value > upperRaw || *out.ciUpper.value < lowerRaw) {
      out.conclusion = Conclusion::NotEquivalent;
    } else {
      out.conclusion = Conclusion::Undecided;
    }
  }
  return out;
}

// Both tests reject when lower + c k S < mean < upper - c k S, c the upper
// alpha point of the central t and S the sample SD over sigma: for each S
// the mean's normal probability of that window, weighed by S's chi density,
// up to S = (upper - lower) / (2 c k) where the window closes.
std::optional<double> EquivalencePower(double df, double seFactor, double effect, double lower,
                                       double upper, double alpha) {
  if (!(df >= 1) || !(seFactor > 0) || !std::isfinite(seFactor) || !std::isfinite(effect) ||
      !std::isfinite(lower) || !std::isfinite(upper) || !(lower < upper) ||
      !(alpha > 0 && alpha < 0.5)) {
    return std::nullopt;
  }
  const auto power = Guarded([&] {
    const double c = bm::quantile(bm::complement(StudentT(df), alpha));
    const double k = seFactor;
    const double closes = (upper - lower) / (2 * c * k);
    const double mode = std::sqrt(std::max(df - 1, 0.0) / df);
    const double from = std::max(0.0, mode - kChiReach / std::sqrt(df));
    const double to = std::min(closes, mode + kChiReach / std::sqrt(df));
    if (!(to > from)) return 0.0;
    const auto overS = [&](double s) {
      if (!(s > 0)) return 0.0;
      // Where s^2 underflows the piece of S below it is far narrower than
      // any digit: nothing.
      const double x = df * s * s / 2;
      if (!(x > 0)) return 0.0;
      const double density = bm::gamma_p_derivative(df / 2, x, Policy()) * df * s;
      if (density == 0) return 0.0;
      return density *
             NormalBetween((lower - effect + c * k * s) / k, (upper - effect - c * k * s) / k);
    };
    // Where the mean's window lies far from the true effect the normal has
    // no mass: the S at which each edge passes kNormalReach deviations
    // beyond the effect bounds the integral.
    double a = from;
    double b = to;
    // Lower edge (lower - effect)/k + c s > kNormalReach: nothing from there on.
    b = std::min(b, ((effect - lower) + kNormalReach * k) / (c * k));
    // Upper edge (upper - effect)/k - c s < -kNormalReach: likewise.
    b = std::min(b, ((upper - effect) + kNormalReach * k) / (c * k));
    if (!(b > a)) return 0.0;
    return bm::quadrature::gauss_kronrod<double, 31>::integrate(overS, a, b, kMaxHalvings,
                                                                kQuadratureTolerance);
  });
  if (!power) return std::nullopt;
  return std::clamp(*power, 0.0, 1.0);
}

}  // namespace effect
