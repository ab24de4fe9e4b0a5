// SPDX-License-Identifier: GPL-3.0-or-later
#include "meta/pool.h"

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <cstddef>
#include <exception>
#include <limits>
#include <string>
#include <vector>

#include "effect/boost_math.h"
#include "meta/model.h"

namespace meta {
namespace {

namespace bm = boost::math;
using effect::boost_math::ChiSquared;
using effect::boost_math::Normal;
using effect::boost_math::StudentT;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// REML stops when a Fisher scoring step changes tau^2 by less than this
// (metafor's default is 1e-5; finer here, so that the figures are the
// maximum's to far better than the digits shown).
constexpr double kThreshold = 1e-10;
// A step that would make tau^2 negative is halved, at most this often (a
// double halves to 0 within 1100 steps).
constexpr int kMaxHalvings = 1100;

double TwoSidedNormalP(double z) { return 2 * bm::cdf(bm::complement(Normal(), std::fabs(z))); }

// Weighted sums over the studies with weights 1 / (var + tau2).
struct Sums {
  double w = 0, wy = 0, w2 = 0, w3 = 0;
};

Sums SumsAt(std::span<const Effect> effects, double tau2) {
  Sums s;
  for (const Effect& e : effects) {
    const double w = 1 / (e.var + tau2);
    s.w += w;
    s.wy += w * e.g;
    s.w2 += w * w;
    s.w3 += w * w * w;
  }
  return s;
}

// sum w (y - mu)^2 and sum w^2 (y - mu)^2 with weights 1 / (var + tau2).
struct Residuals {
  double q = 0, q2 = 0;
};

Residuals ResidualsAt(std::span<const Effect> effects, double tau2, double mu) {
  Residuals r;
  for (const Effect& e : effects) {
    const double w = 1 / (e.var + tau2);
    const double d = e.g - mu;
    r.q += w * d * d;
    r.q2 += w * w * d * d;
  }
  return r;
}

// The restricted log-likelihood of the intercept-only model at tau2, less
// its constant.
double RestrictedLogLikelihood(std::span<const Effect> effects, double tau2) {
  const Sums s = SumsAt(effects, tau2);
  const double mu = s.wy / s.w;
  // sum log(vi + tau2) as the log of their product, kept as a mantissa and
  // a binary exponent: one logarithm in place of k.
  double mantissa = 1;
  long exponent = 0;
  for (const Effect& e : effects) {
    int ex = 0;
    mantissa *= std::frexp(e.var + tau2, &ex);
    exponent += ex;
    if (mantissa < 0x1p-500) {
      mantissa = std::frexp(mantissa, &ex);
      exponent += ex;
    }
  }
  const double logs = std::log(mantissa) + static_cast<double>(exponent) * std::log(2.0);
  return -0.5 * logs - 0.5 * std::log(s.w) - 0.5 * ResidualsAt(effects, tau2, mu).q;
}

// DerSimonian-Laird: the method of moments on Q with fixed-effect weights.
double DerSimonianLaird(double q, double k, const Sums& fixed) {
  const double c = fixed.w - fixed.w2 / fixed.w;
  return std::fmax(0, (q - (k - 1)) / c);
}

struct RemlFit {
  double tau2 = 0;
  int iterations = 0;
  bool converged = false;
  bool finite = true;  // false when a step was no finite number
};

// REML by Fisher scoring as metafor's rma() does it: from the Hedges (HE)
// estimate, the step (y'PPy - tr P) / tr(PP) with P = W - w w' / sum w, a
// step halved while it would make tau^2 negative, and tau^2 = 0 where the
// likelihood is at least as high there (metafor's check; it also ends the
// crawl towards 0 that the halving makes at an exact 0).
// `start` (NaN: none) replaces the HE estimate as the first value, as when a
// sensitivity analysis refits nearly the same studies.
RemlFit Reml(std::span<const Effect> given, int maxIterations, double start) {
  const double k = static_cast<double>(given.size());
  // In units of the mean within-study variance: tau^2 scales with the
  // variances, and the sums of cubed weights then neither overflow nor
  // vanish for very small or very large variances.
  // The effects also about their plain mean, so that the one-pass sums of
  // each step below lose no digits to a large common effect.
  double unit = 0;
  double centre = 0;
  for (const Effect& e : given) {
    unit += e.var / k;
    centre += e.g / k;
  }
  const double root = std::sqrt(unit);
  std::vector<Effect> effects;
  effects.reserve(given.size());
  for (const Effect& e : given) effects.push_back({(e.g - centre) / root, e.var / unit, e.given});

  double mean = 0;
  double sumVar = 0;
  for (const Effect& e : effects) {
    mean += e.g;
    sumVar += e.var;
  }
  mean /= k;
  double spread = 0;
  for (const Effect& e : effects) spread += (e.g - mean) * (e.g - mean);
  RemlFit fit;
  fit.tau2 =
      std::isnan(start) ? std::fmax(0, (spread - sumVar * (k - 1) / k) / (k - 1)) : start / unit;

  while (fit.iterations < maxIterations) {
    ++fit.iterations;
    // One pass: sum w^2 (y - mu)^2 = sum w^2 y^2 - 2 mu sum w^2 y + mu^2 sum w^2.
    Sums s;
    double w2y = 0, w2y2 = 0;
    for (const Effect& e : effects) {
      const double w = 1 / (e.var + fit.tau2);
      const double w2 = w * w;
      s.w += w;
      s.wy += w * e.g;
      s.w2 += w2;
      s.w3 += w2 * w;
      w2y += w2 * e.g;
      w2y2 += w2 * e.g * e.g;
    }
    const double mu = s.wy / s.w;
    const double yPPy = w2y2 - 2 * mu * w2y + mu * mu * s.w2;
    const double trP = s.w - s.w2 / s.w;
    const double trPP = s.w2 - 2 * s.w3 / s.w + (s.w2 / s.w) * (s.w2 / s.w);
    double step = (yPPy - trP) / trPP;
    if (!std::isfinite(step)) {
      fit.finite = false;
      return fit;
    }
    for (int h = 0; h < kMaxHalvings && fit.tau2 + step < 0; ++h) step /= 2;
    if (fit.tau2 + step < 0) step = -fit.tau2;
    fit.tau2 += step;
    if (std::fabs(step) <= kThreshold * std::fmax(1, fit.tau2)) {
      fit.converged = true;
      break;
    }
  }
  if (fit.converged && fit.tau2 > 0 &&
      RestrictedLogLikelihood(effects, 0) >= RestrictedLogLikelihood(effects, fit.tau2)) {
    fit.tau2 = 0;
  }
  fit.tau2 *= unit;
  return fit;
}

Estimate NormalEstimate(double est, double se, double critical) {
  const double half = critical * se;
  const double z = est / se;
  return {est, se, est - half, est + half, z, TwoSidedNormalP(z)};
}

constexpr const char* kOutOfRange = "Studiernes tal er for store eller for små til at samle.";

Result PoolChecked(std::span<const Effect> effects, const Options& options, bool full,
                   double start) {
  Result r;
  r.options = options;
  const double normalCritical = model::Critical(options.level, false, 0);
  const std::size_t count = effects.size();
  if (full) {
    r.studies.reserve(count);
    for (const Effect& e : effects) {
      const Interval ci = NormalInterval(e.g, e.var);
      r.studies.push_back({e.g, e.var, ci.low, ci.high, 0, 0});
    }
  }
  if (count < 2) {
    for (StudyResult& s : r.studies) s.weightFixed = s.weightRandom = 100;
    r.notPooled = count == 0 ? "Der er ingen studier at samle."
                             : "Der skal mindst to studier til en metaanalyse; der er ét.";
    r.intervals.notComputed =
        "Intervallerne for τ², τ, I² og H² kræver mindst to studier (Q-profilen har k − 1 "
        "frihedsgrader).";
    return r;
  }
  const double k = static_cast<double>(count);
  r.qDf = static_cast<int>(count - 1);

  const Sums fixed = SumsAt(effects, 0);
  const double feEst = fixed.wy / fixed.w;
  r.fixed = NormalEstimate(feEst, std::sqrt(1 / fixed.w), normalCritical);
  r.q = ResidualsAt(effects, 0, feEst).q;
  if (!std::isfinite(r.fixed.se) || !std::isfinite(r.fixed.z) || !std::isfinite(r.q) ||
      !std::isfinite(fixed.w * fixed.w)) {
    r.notPooled = r.intervals.notComputed = kOutOfRange;
    return r;
  }
  r.qP = bm::cdf(bm::complement(ChiSquared(k - 1), r.q));
  for (std::size_t i = 0; i < r.studies.size(); ++i) {
    r.studies[i].weightFixed = 100 / effects[i].var / fixed.w;
  }

  const auto failed = [&r](std::string why) {
    r.notConverged = std::move(why);
    r.random = {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};
    r.piLow = r.piHigh = r.tau2 = r.tau = r.i2 = r.h2 = kNaN;
    for (StudyResult& s : r.studies) s.weightRandom = kNaN;
    r.intervals.notComputed = r.notConverged;
    r.intervals.tau2Low = r.intervals.tau2High = r.intervals.tauLow = r.intervals.tauHigh = kNaN;
    r.intervals.i2Low = r.intervals.i2High = r.intervals.h2Low = r.intervals.h2High = kNaN;
    return r;
  };
  if (options.method == Method::DL) {
    r.tau2 = DerSimonianLaird(r.q, k, fixed);
  } else if (options.method != Method::REML) {
    std::string problem;
    r.tau2 = model::EstimateTau2(effects, model::Design::Intercept(count), options, r.iterations,
                                 problem);
    if (!problem.empty()) return failed(problem);
  } else {
    const RemlFit fit = Reml(effects, options.maxIterations, start);
    r.iterations = fit.iterations;
    if (!fit.converged) {
      return failed(fit.finite ? "REML-estimatet af τ² konvergerede ikke efter " +
                                     std::to_string(options.maxIterations) +
                                     " trin; vælg DerSimonian–Laird i stedet."
                               : "REML-estimatet af τ² kunne ikke beregnes: trin " +
                                     std::to_string(fit.iterations) +
                                     " af Fisher-scoringen gav ikke et endeligt tal; vælg "
                                     "DerSimonian–Laird i stedet.");
    }
    r.tau2 = fit.tau2;
  }
  r.tau = std::sqrt(r.tau2);

  // I^2 and H^2 from tau^2 and the typical within-study variance, as
  // metafor gives them for the chosen estimator.
  const double typical = (k - 1) * fixed.w / (fixed.w * fixed.w - fixed.w2);
  r.i2 = 100 * r.tau2 / (typical + r.tau2);
  r.h2 = 1 + r.tau2 / typical;
  if (full) {
    // An interval that cannot be found leaves the pooled figures standing.
    try {
      r.intervals = model::QProfile(effects, r.tau2, typical, options.level);
    } catch (const std::exception&) {
      r.intervals = {};
      r.intervals.tau2Low = r.intervals.tau2High = r.intervals.tauLow = r.intervals.tauHigh = kNaN;
      r.intervals.i2Low = r.intervals.i2High = r.intervals.h2Low = r.intervals.h2High = kNaN;
      r.intervals.notComputed =
          "Intervallerne for τ², τ, I² og H² kan ikke findes: tallene er for store eller for små.";
    }
  } else {
    r.intervals.notComputed = "Intervallerne er ikke beregnet.";
  }

  const Sums random = SumsAt(effects, r.tau2);
  const double reEst = random.wy / random.w;
  for (std::size_t i = 0; i < r.studies.size(); ++i) {
    r.studies[i].weightRandom = 100 / (effects[i].var + r.tau2) / random.w;
  }
  double critical = normalCritical;
  if (options.knappHartung) {
    // The variance scaled by the weighted residual spread, and t on k - 1
    // degrees of freedom, without truncating the scale at 1 (metafor's
    // default).
    const double scale = ResidualsAt(effects, r.tau2, reEst).q / (k - 1);
    const double se = std::sqrt(scale / random.w);
    const StudentT t(k - 1);
    critical = model::Critical(options.level, true, k - 1);
    // Equal effects give a scale and SE of 0: an interval of no width, and
    // t and p as metafor gives them (t = est / 0, p = 0; 0 / 0 is NaN).
    const double tValue = reEst / se;
    const double p = std::isnan(tValue)   ? kNaN
                     : std::isinf(tValue) ? 0
                                          : 2 * bm::cdf(bm::complement(t, std::fabs(tValue)));
    r.random = {reEst, se, reEst - critical * se, reEst + critical * se, tValue, p};
  } else {
    r.random = NormalEstimate(reEst, std::sqrt(1 / random.w), normalCritical);
  }
  const double piHalf = critical * std::sqrt(r.random.se * r.random.se + r.tau2);
  r.piLow = reEst - piHalf;
  r.piHigh = reEst + piHalf;
  return r;
}

}  // namespace

std::string_view EstimatorName(Method method) {
  switch (method) {
    case Method::REML:
      return "REML";
    case Method::DL:
      return "DL";
    case Method::PM:
      return "PM";
    case Method::ML:
      return "ML";
    case Method::HE:
      return "HE";
    case Method::SJ:
      return "SJ";
  }
  return "REML";
}

std::optional<Method> MethodNamed(std::string_view name) {
  for (const Method m : kMethods) {
    if (EstimatorName(m) == name) return m;
  }
  return std::nullopt;
}

Result Pool(std::span<const Effect> effects, const Options& options) {
  return model::PoolFigures(effects, options, true);
}

Result model::PoolFigures(std::span<const Effect> effects, const Options& options, bool full,
                          double start) {
  try {
    return PoolChecked(effects, options, full, start);
  } catch (const std::exception&) {
    // Boost's errors on figures beyond the double range.
    Result r;
    for (const Effect& e : effects) {
      const Interval ci = NormalInterval(e.g, e.var);
      r.studies.push_back({e.g, e.var, ci.low, ci.high, kNaN, kNaN});
    }
    r.notPooled = r.intervals.notComputed = kOutOfRange;
    r.options = options;
    return r;
  }
}

}  // namespace meta
