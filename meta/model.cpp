// SPDX-License-Identifier: GPL-3.0-or-later
#include "meta/model.h"

#include <algorithm>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/tools/toms748_solve.hpp>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "effect/boost_math.h"

namespace meta::model {
namespace {

namespace bm = boost::math;
using effect::boost_math::ChiSquared;
using effect::boost_math::Normal;
using effect::boost_math::Policy;
using effect::boost_math::StudentT;
using FisherF = bm::fisher_f_distribution<double, Policy>;

// This NaN is returned where a p value or an estimate cannot be formed, for example from failed().
// It marks the figure as not computed rather than zero.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Fisher scoring stops when a step changes tau^2 by less than this (relative
// above 1); metafor's default is 1e-5, finer here so that the figures are the
// maximum's.
constexpr double kThreshold = 1e-10;
// This caps how often a step that would make τ² negative is halved. If the step is still too large
// after that, it is clamped so that τ² lands exactly on 0.
constexpr int kMaxHalvings = 1100;

// A symmetric positive definite p x p matrix in place of its inverse, by
// Cholesky; false when it is not positive definite (a design of less than
// full rank). `logDet` gets the log of its determinant.
bool InvertInPlace(std::vector<double>& a, std::size_t p, double& logDet) {
  // l is the lower-triangular Cholesky factor, stored row-major in a p × p array. Its upper
  // triangle stays 0.
  std::vector<double> l(p * p, 0.0);
  logDet = 0;
  for (std::size_t i = 0; i < p; ++i) {
    for (std::size_t j = 0; j <= i; ++j) {
      double s = a[i * p + j];
      for (std::size_t m = 0; m < j; ++m) s -= l[i * p + m] * l[j * p + m];
      if (i == j) {
        // Relative to the diagonal: a column that is a multiple of another
        // leaves only rounding.
        if (!(s > 1e-12 * std::fabs(a[i * p + i])) || !std::isfinite(s)) return false;
        l[i * p + i] = std::sqrt(s);
        // The determinant is the product of l_ii squared, so the log sums 2 log l_ii. With {4},
        // this gives 2 log 2 = log 4.
        logDet += 2 * std::log(l[i * p + i]);
      } else {
        l[i * p + j] = s / l[j * p + j];
      }
    }
  }
  // L^-1, then (L L')^-1 = L^-T L^-1.
  std::vector<double> inv(p * p, 0.0);
  // Forward substitution builds the inverse of L, which is again lower triangular. With {4}, this
  // gives 1/2.
  for (std::size_t i = 0; i < p; ++i) {
    inv[i * p + i] = 1 / l[i * p + i];
    for (std::size_t j = 0; j < i; ++j) {
      double s = 0;
      for (std::size_t m = j; m < i; ++m) s -= l[i * p + m] * inv[m * p + j];
      inv[i * p + j] = s / l[i * p + i];
    }
  }
  // Only the lower triangle is computed, then mirrored, since the inverse is symmetric. With {4},
  // the result is 0.25.
  for (std::size_t i = 0; i < p; ++i) {
    for (std::size_t j = 0; j <= i; ++j) {
      double s = 0;
      for (std::size_t m = i; m < p; ++m) s += inv[m * p + i] * inv[m * p + j];
      a[i * p + j] = a[j * p + i] = s;
    }
  }
  return true;
}

// This is the quadratic form x'Ax over a row-major p × p matrix. With A = (X'WX)^-1 it gives each
// study's h_i.
double Quad(const std::vector<double>& a, const double* x, std::size_t p) {
  double s = 0;
  for (std::size_t i = 0; i < p; ++i) {
    double r = 0;
    for (std::size_t j = 0; j < p; ++j) r += a[i * p + j] * x[j];
    s += x[i] * r;
  }
  return s;
}

// The weighted least squares fit at weights 1 / (vi + tau2) (or 1 when
// `ols`), and the traces that Fisher scoring needs.
struct Wls {
  // This is false when X'WX is not positive definite. The other fields are then left unfilled and
  // must not be used.
  bool ok = false;
  std::vector<double> a;  // (X'WX)^-1
  std::vector<double> beta;
  double logDet = 0;  // of X'WX
  double rss = 0;     // sum w e^2
  // Since P y = W e, this sum is y'PPy, the score term of REML and ML.
  double yPPy = 0;    // sum w^2 e^2
  double trP = 0, trPP = 0;
  double sumW = 0, sumW2 = 0;
  double sumLogV = 0;  // sum log(vi + tau2)
  double trPV = 0;     // with `ols`: sum vi (1 - h_i)
};

// The lower triangles of X'WX and of X'W²X (the latter only with traces) are summed along with
// X'Wy. Both are mirrored, then X'WX is inverted, and beta = (X'WX)^-1 X'Wy. A second pass forms
// the residuals and, for traces or ols, h_i = x_i'Ax_i. With ols, w = 1, so h_i is the hat
// diagonal.
Wls WlsAt(std::span<const Effect> e, const Design& d, double tau2, bool ols, bool traces) {
  const std::size_t p = d.p;
  const std::size_t k = e.size();
  Wls f;
  f.a.assign(p * p, 0.0);
  std::vector<double> xwy(p, 0.0);
  std::vector<double> m(traces ? p * p : 0, 0.0);
  for (std::size_t i = 0; i < k; ++i) {
    const double w = ols ? 1 : 1 / (e[i].var + tau2);
    const double* x = &d.x[i * p];
    for (std::size_t r = 0; r < p; ++r) {
      xwy[r] += w * x[r] * e[i].g;
      for (std::size_t c = 0; c <= r; ++c) f.a[r * p + c] += w * x[r] * x[c];
    }
    if (traces) {
      for (std::size_t r = 0; r < p; ++r) {
        for (std::size_t c = 0; c <= r; ++c) m[r * p + c] += w * w * x[r] * x[c];
      }
      f.sumW += w;
      f.sumW2 += w * w;
      f.sumLogV += std::log(e[i].var + tau2);
    }
  }
  for (std::size_t r = 0; r < p; ++r) {
    for (std::size_t c = 0; c < r; ++c) {
      f.a[c * p + r] = f.a[r * p + c];
      if (traces) m[c * p + r] = m[r * p + c];
    }
  }
  if (!InvertInPlace(f.a, p, f.logDet)) return f;
  f.beta.assign(p, 0.0);
  for (std::size_t r = 0; r < p; ++r) {
    for (std::size_t c = 0; c < p; ++c) f.beta[r] += f.a[r * p + c] * xwy[c];
  }
  double sumW3h = 0;
  for (std::size_t i = 0; i < k; ++i) {
    const double w = ols ? 1 : 1 / (e[i].var + tau2);
    const double* x = &d.x[i * p];
    double fitted = 0;
    for (std::size_t r = 0; r < p; ++r) fitted += x[r] * f.beta[r];
    const double res = e[i].g - fitted;
    f.rss += w * res * res;
    f.yPPy += w * w * res * res;
    // trPV is only filled here, so it is meaningful only with ols, where it is the expected
    // residual sum of squares from sampling error alone.
    if (traces || ols) {
      const double h = Quad(f.a, x, p);
      sumW3h += w * w * w * h;
      f.trP -= w * w * h;
      f.trPV += e[i].var * (1 - h);
    }
  }
  if (traces) {
    // tr(P) = sum w - sum w^2 h; tr(PP) = sum w^2 - 2 sum w^3 h + tr(AMAM)
    // with A = (X'WX)^-1, M = X'W^2X and h_i = x_i' A x_i.
    f.trP += f.sumW;
    std::vector<double> am(p * p, 0.0);
    for (std::size_t r = 0; r < p; ++r) {
      for (std::size_t c = 0; c < p; ++c) {
        for (std::size_t j = 0; j < p; ++j) am[r * p + c] += f.a[r * p + j] * m[j * p + c];
      }
    }
    double amam = 0;
    for (std::size_t r = 0; r < p; ++r) {
      for (std::size_t c = 0; c < p; ++c) amam += am[r * p + c] * am[c * p + r];
    }
    f.trPP = f.sumW2 - 2 * sumW3h + amam;
  }
  f.ok = true;
  return f;
}

// The restricted (or plain) log-likelihood at tau2, less its constant.
double LogLikelihood(std::span<const Effect> e, const Design& d, double tau2, bool restricted) {
  // traces must be on, because sumLogV is only summed then. The REML version adds −½ log
  // det(X'WX).
  const Wls f = WlsAt(e, d, tau2, false, true);
  return -0.5 * f.sumLogV - (restricted ? 0.5 * f.logDet : 0) - 0.5 * f.rss;
}

// The studies' median absolute deviation (R's mad(), constant 1.4826).
double Mad(std::span<const Effect> e) {
  // The lambda takes its vector by value, so sorting in it leaves y in study order for the
  // deviations below.
  std::vector<double> y;
  for (const Effect& x : e) y.push_back(x.g);
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  };
  const double med = median(y);
  for (double& v : y) v = std::fabs(v - med);
  // For g values 0, 1 and 4, the median is 1. The deviations 1, 0 and 3 have a median of 1, so
  // this returns 1.4826.
  return 1.4826 * median(y);
}

// TOMS 748 needs fLow and fHigh of opposite signs. It runs at most 200 iterations and returns the
// midpoint of the last bracket.
double Root(const std::function<double(double)>& f, double low, double high, double fLow,
            double fHigh) {
  std::uintmax_t iterations = 200;
  // Boost's eps_tolerance(50) in its own words: relative 2^-49. Its
  // constructor computes 1 - bits in unsigned arithmetic, which the
  // sanitizers flag, so the tolerance is written out here.
  const auto closeEnough = [](double a, double b) {
    return std::fabs(a - b) <= std::ldexp(1.0, -49) * std::min(std::fabs(a), std::fabs(b));
  };
  const auto bracket =
      bm::tools::toms748_solve(f, low, high, fLow, fHigh, closeEnough, iterations, Policy());
  return (bracket.first + bracket.second) / 2;
}

}  // namespace

// This is the upper (1 − level)/2 quantile. With level 0.95 on the normal distribution it is about
// 1.96; with t it depends on df.
double Critical(double level, bool t, double df) {
  const double alpha = (1 - level) / 2;
  return t ? bm::quantile(bm::complement(StudentT(df), alpha))
           : bm::quantile(bm::complement(Normal(), alpha));
}

// A NaN statistic gives NaN, and an infinite one gives p = 0, before the distribution is called.
double TwoSidedP(double z, bool t, double df) {
  if (std::isnan(z)) return kNaN;
  if (std::isinf(z)) return 0;
  return t ? 2 * bm::cdf(bm::complement(StudentT(df), std::fabs(z)))
           : 2 * bm::cdf(bm::complement(Normal(), std::fabs(z)));
}

// Effects are rescaled so that the mean variance is 1. For example, variances 0.04 and 0.06 give
// unit 0.05, and g is divided by its square root. Each estimator works in these units, and the
// result is scaled back at the end. kp = k − p is the residual df.
double EstimateTau2(std::span<const Effect> given, const Design& design, const Options& options,
                    int& iterations, std::string& problem) {
  iterations = 0;
  const std::size_t k = given.size();
  const double kp = static_cast<double>(k) - static_cast<double>(design.p);
  // In units of the mean within-study variance, so that the sums of cubed
  // weights neither overflow nor vanish.
  double unit = 0;
  for (const Effect& x : given) unit += x.var / static_cast<double>(k);
  const double root = std::sqrt(unit);
  std::vector<Effect> e;
  e.reserve(k);
  for (const Effect& x : given) e.push_back({x.g / root, x.var / unit, x.given});

  const auto failed = [&](std::string why) {
    problem = std::move(why);
    return kNaN;
  };
  double tau2 = 0;
  switch (options.method) {
    case Method::DL: {
      const Wls f = WlsAt(e, design, 0, false, true);
      if (!f.ok) return failed("Modellen kan ikke estimeres.");
      // With weights 1/vi, τ² = max(0, (Q − (k − p)) / tr P). For example, Q = 12, k − p = 8 and
      // tr P = 20 give 0.2 in units.
      tau2 = std::fmax(0, (f.rss - kp) / f.trP);
      break;
    }
    case Method::HE:
    case Method::REML:
    case Method::ML: {
      const Wls ols = WlsAt(e, design, 0, true, false);
      if (!ols.ok) return failed("Modellen kan ikke estimeres.");
      // This is the Hedges estimate, from the OLS residual sum of squares less its expected part
      // from the sampling variances. REML and ML start from it.
      tau2 = std::fmax(0, (ols.rss - ols.trPV) / kp);
      if (options.method == Method::HE) break;
      const bool reml = options.method == Method::REML;
      bool converged = false;
      while (iterations < options.maxIterations) {
        ++iterations;
        const Wls f = WlsAt(e, design, tau2, false, true);
        // The REML step is (y'PPy − tr P) / tr PP. The ML step replaces the traces with sums of w
        // and w².
        double step = reml ? (f.yPPy - f.trP) / f.trPP : (f.yPPy - f.sumW) / f.sumW2;
        if (!f.ok || !std::isfinite(step)) {
          return failed(std::string(reml ? "REML" : "ML") +
                        "-estimatet af τ² kunne ikke beregnes: trin " + std::to_string(iterations) +
                        " af Fisher-scoringen gav ikke et endeligt tal; vælg DerSimonian–Laird "
                        "i stedet.");
        }
        // A step that would leave τ² negative is halved until it does not, so the iteration stays
        // on τ² ≥ 0.
        for (int h = 0; h < kMaxHalvings && tau2 + step < 0; ++h) step /= 2;
        if (tau2 + step < 0) step = -tau2;
        tau2 += step;
        // The tolerance is absolute below τ² = 1 and relative above it.
        if (std::fabs(step) <= kThreshold * std::fmax(1, tau2)) {
          converged = true;
          break;
        }
      }
      if (!converged) {
        return failed(
            std::string(reml ? "REML" : "ML") + "-estimatet af τ² konvergerede ikke efter " +
            std::to_string(options.maxIterations) + " trin; vælg DerSimonian–Laird i stedet.");
      }
      // If τ² = 0 is at least as likely as the estimate, the boundary is taken instead.
      if (tau2 > 0 && LogLikelihood(e, design, 0, reml) >= LogLikelihood(e, design, tau2, reml)) {
        tau2 = 0;
      }
      break;
    }
    case Method::SJ: {
      // The start is the plain variance of the rescaled g about their unweighted mean, divided by
      // k. It is then scaled by the residual sum of squares at that start, over k − p.
      double mean = 0;
      for (const Effect& x : e) mean += x.g / static_cast<double>(k);
      double start = 0;
      for (const Effect& x : e) start += (x.g - mean) * (x.g - mean) / static_cast<double>(k);
      const Wls f = WlsAt(e, design, start, false, false);
      if (!f.ok) return failed("Modellen kan ikke estimeres.");
      tau2 = std::fmax(0, start * f.rss / kp);
      break;
    }
    case Method::PM: {
      // q is the generalised Q less its df, and it falls as t grows. A root between 0 and high is
      // where Q equals k − p.
      const auto q = [&](double t) {
        const Wls f = WlsAt(e, design, t, false, false);
        return f.rss - kp;
      };
      // metafor's end of the search, max(100, 10 mad(yi)^2), in the
      // original units.
      const double mad = Mad(e) * root;
      // Mad(e) is taken in the rescaled units, so it is multiplied by root to return to the
      // original units; the end point is then divided by unit to go back into them. A MAD of 0.5
      // gives max(100, 2.5) = 100, so the end is 100/unit.
      const double high = std::fmax(100, 10 * mad * mad) / unit;
      const double atZero = q(0);
      if (atZero < 0) {
        tau2 = 0;
        break;
      }
      const double atHigh = q(high);
      if (atHigh > 0) {
        return failed("Paule–Mandel-estimatet af τ² ligger over den største værdi, der søges i (" +
                      std::to_string(high * unit) + "); vælg en anden estimator.");
      }
      tau2 = atZero == 0 ? 0 : Root(q, 0, high, atZero, atHigh);
      break;
    }
  }
  // This scales back to the caller's units; a NaN from failed() is returned earlier.
  return tau2 * unit;
}

// df = k − p. The fit returns right after estimation when fit.ok() reports false, leaving beta and
// vb empty.
Fit FitModel(std::span<const Effect> e, const Design& d, const Options& options) {
  Fit fit;
  const std::size_t k = e.size();
  const std::size_t p = d.p;
  fit.df = static_cast<int>(k) - static_cast<int>(p);
  fit.tau2 = EstimateTau2(e, d, options, fit.iterations, fit.notComputed);
  if (!fit.ok()) return fit;
  const Wls f = WlsAt(e, d, fit.tau2, false, false);
  if (!f.ok) {
    fit.notComputed = "Modellen kan ikke estimeres.";
    return fit;
  }
  fit.beta = f.beta;
  fit.vb = f.a;
  const double dfs = static_cast<double>(fit.df);
  // Knapp–Hartung scales the covariance by the weighted residual sum of squares over df. With it
  // on, critical values and p values come from t with df.
  if (options.knappHartung) {
    const double s2 = f.rss / dfs;
    for (double& v : fit.vb) v *= s2;
  }
  fit.critical = Critical(options.level, options.knappHartung, dfs);
  // The residual heterogeneity, with weights 1 / vi.
  const Wls fe = WlsAt(e, d, 0, false, true);
  if (fit.df > 0 && fe.ok) {
    fit.qe = std::fmax(0, fe.rss);
    fit.qeP = bm::cdf(bm::complement(ChiSquared(dfs), fit.qe));
    const double typical = dfs / fe.trP;
    fit.i2 = 100 * fit.tau2 / (typical + fit.tau2);
    fit.h2 = fit.tau2 / typical + 1;
  }
  return fit;
}

// The interval is est ± critical × se, with critical set by FitModel at the chosen level. The p
// value uses t only with Knapp–Hartung.
Estimate Fit::Coefficient(std::size_t j, const Options& options) const {
  const std::size_t p = beta.size();
  const double est = beta[j];
  const double se = std::sqrt(vb[j * p + j]);
  const double z = est / se;
  return {est,
          se,
          est - critical * se,
          est + critical * se,
          z,
          TwoSidedP(z, options.knappHartung, static_cast<double>(df))};
}

// This is a Wald test that the coefficients from index first to p − 1 are all zero, using the
// inverse of their covariance block. If the block cannot be inverted, both results are NaN.
// Knapp–Hartung divides the statistic by m and refers it to F(m, df); otherwise it uses χ² with m
// df.
void Fit::Omnibus(std::size_t first, const Options& options, double& qm, double& pValue) const {
  const std::size_t p = beta.size();
  const std::size_t m = p - first;
  std::vector<double> sub(m * m);
  std::vector<double> b(m);
  for (std::size_t r = 0; r < m; ++r) {
    b[r] = beta[first + r];
    for (std::size_t c = 0; c < m; ++c) sub[r * m + c] = vb[(first + r) * p + first + c];
  }
  double logDet = 0;
  if (!InvertInPlace(sub, m, logDet)) {
    qm = pValue = kNaN;
    return;
  }
  qm = Quad(sub, b.data(), m);
  const double md = static_cast<double>(m);
  if (options.knappHartung) {
    qm /= md;
    pValue = bm::cdf(bm::complement(FisherF(md, static_cast<double>(df)), qm));
  } else {
    pValue = bm::cdf(bm::complement(ChiSquared(md), qm));
  }
}

// This is the intercept-only Q at τ²: the weighted mean under weights 1/(vi + τ²), then the
// weighted squared deviations from it.
double GeneralisedQ(std::span<const Effect> effects, double tau2) {
  double sw = 0, swy = 0;
  for (const Effect& x : effects) {
    const double w = 1 / (x.var + tau2);
    sw += w;
    swy += w * x.g;
  }
  const double mu = swy / sw;
  double q = 0;
  for (const Effect& x : effects) q += (x.g - mu) * (x.g - mu) / (x.var + tau2);
  return q;
}

// The Q-profile bounds use df = k − 1. Because Q falls as τ² grows, the lower bound solves Q = the
// upper critical value and the upper bound solves Q = the lower one. For k = 10 at 95 %, these are
// about 19.02 and 2.70.
HeterogeneityIntervals QProfile(std::span<const Effect> effects, double tau2, double typical,
                                double level) {
  HeterogeneityIntervals r;
  const double df = static_cast<double>(effects.size()) - 1;
  const double alpha = (1 - level) / 2;
  const ChiSquared chi(df);
  const double critUpper = bm::quantile(bm::complement(chi, alpha));
  const double critLower = bm::quantile(chi, alpha);
  const double high = std::fmax(100, 10 * tau2);
  const double qAtZero = GeneralisedQ(effects, 0);
  const double qAtHigh = GeneralisedQ(effects, high);
  // The bounds solve Q(tau^2) = a critical value; Q falls as tau^2 grows.
  const auto solve = [&](double crit) {
    return Root([&](double t) { return GeneralisedQ(effects, t) - crit; }, 0, high, qAtZero - crit,
                qAtHigh - crit);
  };
  // Even τ² = 0 gives a Q below the lower critical value, so both bounds are 0 and marked as lying
  // below zero.
  if (qAtZero < critLower) {
    r.tau2Low = r.tau2High = 0;
    r.lowEdge = r.highEdge = Edge::BelowZero;
  } else if (qAtHigh > critLower) {
    r.tau2High = high;
    r.highEdge = Edge::Beyond;
  } else {
    r.tau2High = qAtZero == critLower ? 0 : solve(critLower);
  }
  // Even the lower bound lies past the search's end, so both bounds are set to that end and marked
  // Beyond.
  if (qAtHigh > critUpper) {
    r.tau2Low = r.tau2High = high;
    r.lowEdge = r.highEdge = Edge::Beyond;
  } else if (qAtZero < critUpper) {
    r.tau2Low = 0;
    if (r.lowEdge != Edge::BelowZero) r.lowEdge = Edge::AtZero;
  } else {
    r.tau2Low = qAtZero == critUpper ? 0 : solve(critUpper);
  }
  r.tauLow = std::sqrt(r.tau2Low);
  r.tauHigh = std::sqrt(r.tau2High);
  // The I² and H² bounds use the same typical variance as the point estimates, so they bracket
  // them consistently.
  r.i2Low = 100 * r.tau2Low / (typical + r.tau2Low);
  r.i2High = 100 * r.tau2High / (typical + r.tau2High);
  r.h2Low = r.tau2Low / typical + 1;
  r.h2High = r.tau2High / typical + 1;
  return r;
}

}  // namespace meta::model
