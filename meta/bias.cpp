// SPDX-License-Identifier: GPL-3.0-or-later
#include "meta/bias.h"

#include <algorithm>
#include <boost/math/distributions/normal.hpp>
#include <cmath>
#include <exception>
#include <limits>
#include <numeric>

#include "effect/boost_math.h"
#include "meta/model.h"

namespace meta {
namespace {

namespace bm = boost::math;
using effect::boost_math::Normal;

// Every figure a test cannot compute is this NaN, which the command prints as "NA".
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// All six figures of an estimate are NaN, so a test that returns early reports no number at all,
// not a stale zero.
constexpr Estimate kNoEstimate = {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};

// The design of Egger's test and of trim-and-fill's side: an intercept and
// the standard error.
model::Design WithStandardError(std::span<const Effect> effects) {
  // Two columns, matching the two values pushed per study: row i is (1, √var_i). For example, a
  // variance of 0.04 gives the row (1, 0.2).
  model::Design d{2, {}};
  d.x.reserve(2 * effects.size());
  for (const Effect& e : effects) {
    d.x.push_back(1);
    d.x.push_back(std::sqrt(e.var));
  }
  return d;
}

// Compares exactly against the first variance. When all standard errors are equal, the second
// column is a constant multiple of the intercept, and no slope can be fitted. On an empty span,
// all_of returns true without calling the lambda.
bool AllVariancesEqual(std::span<const Effect> effects) {
  return std::all_of(effects.begin(), effects.end(),
                     [&](const Effect& e) { return e.var == effects.front().var; });
}

// Shared by Egger and trim-and-fill, which both fit the design with the standard error.
constexpr const char* kEqualErrors =
    "Alle studier har samme standardfejl, så testen kan ikke beregnes.";

// The number of permutations of n with each count of inversions, as
// fractions of n! (R's ckendall), for the exact p of Kendall's tau.
std::vector<double> InversionDistribution(int n) {
  // Starts from n = 1 (one permutation, no inversions). Each step m spreads every count over
  // 0..m−1 new inversions and divides by m, so the vector stays a distribution of n(n−1)/2+1
  // entries. For n = 3 it is [1/6, 1/3, 1/3, 1/6].
  std::vector<double> dist(1, 1.0);
  for (int m = 2; m <= n; ++m) {
    std::vector<double> next(dist.size() + static_cast<std::size_t>(m - 1), 0.0);
    for (std::size_t q = 0; q < next.size(); ++q) {
      for (int i = 0; i < m; ++i) {
        // Only shifts i that land inside the previous distribution contribute.
        if (q >= static_cast<std::size_t>(i) && q - static_cast<std::size_t>(i) < dist.size()) {
          next[q] += dist[q - static_cast<std::size_t>(i)];
        }
      }
      next[q] /= m;
    }
    dist = std::move(next);
  }
  return dist;
}

// R's cor.test(x, y, method = "kendall"): tau-b, and p exact below 50 pairs
// without ties, else from the normal approximation with the ties' variance
// (no continuity correction).
RankTest Kendall(const std::vector<double>& x, const std::vector<double>& y) {
  RankTest r;
  const std::size_t n = x.size();
  // s is the number of concordant pairs minus the number of discordant pairs. tiedX and tiedY
  // count pairs tied in x and in y; such a pair adds 0 to s.
  double s = 0;
  double tiedX = 0, tiedY = 0;
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      const double dx = x[i] - x[j];
      const double dy = y[i] - y[j];
      if (dx == 0) ++tiedX;
      if (dy == 0) ++tiedY;
      const double sign = (dx > 0) - (dx < 0);
      s += sign * ((dy > 0) - (dy < 0));
    }
  }
  const double nd = static_cast<double>(n);
  const double pairs = nd * (nd - 1) / 2;
  // Tau-b. For x = [1,2,3] and y = [1,3,2], s = 1+1−1 = 1 over 3 pairs, so tau = 1/3.
  r.tau = s / std::sqrt((pairs - tiedX) * (pairs - tiedY));
  const bool ties = tiedX > 0 || tiedY > 0;
  if (n < 50 && !ties) {
    r.exact = true;
    const std::vector<double> dist = InversionDistribution(static_cast<int>(n));
    // The concordant pairs, as R rounds them.
    const double q = std::nearbyint((r.tau + 1) * nd * (nd - 1) / 4);
    const auto cdf = [&](double upTo) {
      double p = 0;
      for (std::size_t i = 0; i < dist.size() && static_cast<double>(i) <= upTo; ++i) p += dist[i];
      return p;
    };
    // Takes the upper tail when q is above the mean n(n−1)/4, else the lower tail, then doubles
    // it. In the example above, q = 2 > 1.5, so p = 1 − (1/6+1/3) = 0.5, doubled to 1.
    const double p = q > nd * (nd - 1) / 4 ? 1 - cdf(q - 1) : cdf(q);
    r.p = std::min(1.0, 2 * p);
    return r;
  }
  // The sizes of the groups of tied values.
  const auto tieGroups = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::vector<double> sizes;
    for (std::size_t i = 0; i < v.size();) {
      std::size_t j = i;
      while (j < v.size() && v[j] == v[i]) ++j;
      if (j - i > 1) sizes.push_back(static_cast<double>(j - i));
      i = j;
    }
    return sizes;
  };
  const std::vector<double> tx = tieGroups(x);
  const std::vector<double> ty = tieGroups(y);
  const auto sum = [](const std::vector<double>& t, auto f) {
    double total = 0;
    for (const double v : t) total += f(v);
    return total;
  };
  const auto v0 = nd * (nd - 1) * (2 * nd + 5);
  const auto vt = sum(tx, [](double t) { return t * (t - 1) * (2 * t + 5); });
  const auto vu = sum(ty, [](double t) { return t * (t - 1) * (2 * t + 5); });
  const auto v1 =
      sum(tx, [](double t) { return t * (t - 1); }) * sum(ty, [](double t) { return t * (t - 1); });
  const auto v2 = sum(tx, [](double t) { return t * (t - 1) * (t - 2); }) *
                  sum(ty, [](double t) { return t * (t - 1) * (t - 2); });
  // The variance of s corrected for ties. The n > 2 guard keeps the last term from dividing by
  // zero when n = 2.
  const double var = (v0 - vt - vu) / 18 + v1 / (2 * nd * (nd - 1)) +
                     (n > 2 ? v2 / (9 * nd * (nd - 1) * (nd - 2)) : 0);
  // No continuity correction, unlike some other tools.
  const double z = s / std::sqrt(var);
  r.p = model::TwoSidedP(z, false, 0);
  return r;
}

}  // namespace

// Starts with every figure NaN and fills them only from a successful fit of effects on (1, se).
// Coefficient 1 is the slope tested; coefficient 0 is the intercept, reported as the limit
// estimate. Any std::exception from the fit becomes a reason, not a crash.
EggerTest Egger(std::span<const Effect> effects, const Options& options) {
  EggerTest r;
  r.z = r.p = r.slope = kNaN;
  r.limit = kNoEstimate;
  if (effects.size() < 3) {
    r.notComputed = "Eggers test kræver mindst tre studier.";
    return r;
  }
  if (AllVariancesEqual(effects)) {
    r.notComputed = kEqualErrors;
    return r;
  }
  try {
    const model::Fit fit = model::FitModel(effects, WithStandardError(effects), options);
    if (!fit.ok()) {
      r.notComputed = fit.notComputed;
      return r;
    }
    const Estimate slope = fit.Coefficient(1, options);
    r.slope = slope.est;
    r.z = slope.z;
    r.p = slope.p;
    r.limit = fit.Coefficient(0, options);
  } catch (const std::exception&) {
    r.notComputed = "Eggers test kan ikke beregnes: tallene er for store eller for små.";
  }
  return r;
}

// Starts with NaN. Only a completed Kendall call replaces r, which leaves notComputed empty.
RankTest RankCorrelation(std::span<const Effect> effects) {
  RankTest r;
  r.tau = r.p = kNaN;
  if (effects.size() < 2) {
    r.notComputed = "Rangkorrelationstesten kræver mindst to studier.";
    return r;
  }
  try {
    // The standardised deviates from the fixed-effect estimate.
    double sw = 0, swy = 0;
    for (const Effect& e : effects) {
      sw += 1 / e.var;
      swy += e.g / e.var;
    }
    // The inverse-variance mean: Σ(g/v) / Σ(1/v).
    const double theta = swy / sw;
    std::vector<double> deviates, variances;
    for (const Effect& e : effects) {
      // var − 1/sw is the variance of g − theta. With two studies (g = 0 and g = 1, each of
      // variance 1), theta = 0.5 and the deviates are ∓0.707.
      deviates.push_back((e.g - theta) / std::sqrt(e.var - 1 / sw));
      variances.push_back(e.var);
    }
    // All deviates tied, or all variances equal, would leave tau-b with a zero denominator.
    const bool allTied = std::all_of(deviates.begin(), deviates.end(),
                                     [&](double d) { return d == deviates.front(); });
    if (allTied || AllVariancesEqual(effects)) {
      r.notComputed = "Rangkorrelationen kan ikke beregnes, når alle studier er ens.";
      return r;
    }
    r = Kendall(deviates, variances);
  } catch (const std::exception&) {
    r.notComputed = "Rangkorrelationen kan ikke beregnes: tallene er for store eller for små.";
  }
  return r;
}

// The slope's sign picks the side. When it is negative, effects are negated, so the missing
// studies always lie to the left of the sorted, flipped effects and trimming always drops the
// largest ones. All estimates below are in this flipped scale until filling flips back.
TrimAndFill TrimFill(std::span<const Effect> effects, const Options& options) {
  TrimAndFill r;
  r.adjusted = kNoEstimate;
  r.tau2 = kNaN;
  if (effects.size() < 3) {
    r.notComputed = "Trim-and-fill kræver mindst tre studier.";
    return r;
  }
  if (AllVariancesEqual(effects)) {
    r.notComputed = kEqualErrors;
    return r;
  }
  try {
    // The side where studies are missing, from the sign of Egger's slope.
    const model::Fit side = model::FitModel(effects, WithStandardError(effects), options);
    if (!side.ok()) {
      r.notComputed = side.notComputed;
      return r;
    }
    r.side = side.beta[1] < 0 ? Side::Right : Side::Left;
    const double flip = r.side == Side::Right ? -1 : 1;
    std::vector<Effect> sorted(effects.begin(), effects.end());
    for (Effect& e : sorted) e.g *= flip;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Effect& a, const Effect& b) { return a.g < b.g; });
    const std::size_t k = sorted.size();
    const double kd = static_cast<double>(k);
    // Trimmed fits use the z test, as trimfill() refits them.
    Options plain = options;
    plain.knappHartung = false;
    std::size_t k0 = 0;
    double beta = 0;
    std::vector<std::size_t> order(k);
    bool settled = false;
    // Each round pools the first k−k0 studies and ranks all k studies by their distance from that
    // estimate. L0 is computed from the ranks of those above it. The loop stops when the rounded,
    // non-negative L0 repeats the previous k0, or after 100 rounds.
    for (int iteration = 0; iteration < 100 && !settled; ++iteration) {
      const Result trimmed =
          model::PoolFigures(std::span<const Effect>(sorted.data(), k - k0), plain, false);
      if (!trimmed.pooled() || !trimmed.notConverged.empty()) {
        r.notComputed = "Trim-and-fill kan ikke beregnes: " +
                        (trimmed.pooled() ? trimmed.notConverged : trimmed.notPooled);
        return r;
      }
      beta = trimmed.random.est;
      // L0 from the ranks of the absolute deviations (ties by order).
      std::iota(order.begin(), order.end(), std::size_t{0});
      std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::fabs(sorted[a].g - beta) < std::fabs(sorted[b].g - beta);
      });
      double sr = 0;
      for (std::size_t rank = 0; rank < k; ++rank) {
        if (sorted[order[rank]].g - beta > 0) sr += static_cast<double>(rank + 1);
      }
      // For example, k = 5 and sr = 12 give (48−30)/9 = 2, so two studies are trimmed.
      const double l0 = (4 * sr - kd * (kd + 1)) / (2 * kd - 1);
      const auto next = static_cast<std::size_t>(std::fmax(0, std::nearbyint(l0)));
      settled = next == k0;
      // Capped at k−1 so the next trimmed fit always keeps at least one study.
      k0 = std::min(next, k - 1);
    }
    if (!settled) {
      r.notComputed = "Trim-and-fill konvergerede ikke efter 100 trin.";
      return r;
    }
    r.k0 = static_cast<int>(k0);
    std::vector<Effect> all(effects.begin(), effects.end());
    for (std::size_t i = k - k0; i < k; ++i) {
      // Mirrors each trimmed study about beta in the flipped scale, then multiplies by flip to
      // return to the data's scale. For example, beta = 0.3 and g = 0.8 give −0.2 (negated again
      // if flipped).
      const Effect filled{flip * (2 * beta - sorted[i].g), sorted[i].var, Given::Direct};
      r.filled.push_back(filled);
      all.push_back(filled);
    }
    const Result adjusted = model::PoolFigures(all, plain, false);
    if (!adjusted.pooled() || !adjusted.notConverged.empty()) {
      r.notComputed = "Trim-and-fill kan ikke beregnes: " +
                      (adjusted.pooled() ? adjusted.notConverged : adjusted.notPooled);
      // A failed refit leaves no filled studies for the funnel plot to draw.
      r.filled.clear();
      return r;
    }
    r.adjusted = adjusted.random;
    r.tau2 = adjusted.tau2;
  } catch (const std::exception&) {
    r.notComputed = "Trim-and-fill kan ikke beregnes: tallene er for store eller for små.";
    r.filled.clear();
  }
  return r;
}

FailSafeN Rosenthal(std::span<const Effect> effects) {
  FailSafeN r;
  r.n = r.p = kNaN;
  if (effects.empty()) {
    r.notComputed = "Der er ingen studier.";
    return r;
  }
  try {
    double sumZ = 0;
    for (const Effect& e : effects) sumZ += e.g / std::sqrt(e.var);
    const double k = static_cast<double>(effects.size());
    const double z = std::fabs(sumZ) / std::sqrt(k);
    // The one-sided upper tail of Stouffer's z.
    r.p = bm::cdf(bm::complement(Normal(), z));
    // The normal's upper 5 % point, about 1.645.
    const double crit = bm::quantile(bm::complement(Normal(), 0.05));
    // For example, k = 4 and Σz = 6 give z = 3 and n = 4·(3/1.645)² − 4 ≈ 9.3, which rounds up to
    // 10.
    const double n = std::fmax(0, k * (z / crit) * (z / crit) - k);
    // fsn()'s rounding: up, unless within rounding of a whole number.
    r.n = std::fabs(n - std::round(n)) >= std::sqrt(std::numeric_limits<double>::epsilon())
              ? std::ceil(n)
              : std::round(n);
  } catch (const std::exception&) {
    r.notComputed = "Fail-safe N kan ikke beregnes: tallene er for store eller for små.";
  }
  return r;
}

// Each test runs on its own. Trim-and-fill refits the Egger design itself, and the rank test and
// fail-safe N take no options.
Bias PublicationBias(std::span<const Effect> effects, const Options& options) {
  return {Egger(effects, options), RankCorrelation(effects), TrimFill(effects, options),
          Rosenthal(effects)};
}

}  // namespace meta
