// SPDX-License-Identifier: GPL-3.0-or-later
#include "meta/subgroups.h"

#include <algorithm>
#include <boost/math/distributions/chi_squared.hpp>
#include <cmath>
#include <exception>
#include <limits>

#include "effect/boost_math.h"
#include "meta/model.h"

namespace meta {
namespace {

namespace bm = boost::math;
using effect::boost_math::ChiSquared;

// Fits each subgroup on its own, then tests the subgroups against one another two ways, and fits a
// meta-regression on one moderator. SubgroupAnalysis splits the effects by name, in the order of
// each group's first study, and fits each group with FitGroup. It then computes Cochrane's Q from
// the groups' estimates and standard errors. Last it fits the mixed-effects model with one dummy
// per extra group through model::FitModel. MetaRegression builds a two-column design (1, x) for
// the same fitter, and takes R^2 from a pool of the same studies without the moderator. Failures
// come back as Danish text in notComputed, and a numeric exception becomes such a text.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Every field is NaN. A group whose model failed gets this, so its NaN standard error later turns
// off the Q between subgroups.
constexpr Estimate kNoEstimate = {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};

// One subgroup fitted on its own.
SubgroupFit FitGroup(const std::string& name, std::span<const Effect> effects,
                     const Options& options) {
  SubgroupFit g;
  g.name = name;
  g.k = static_cast<int>(effects.size());
  // A single study is not pooled: its own g and standard error give the estimate, and tau^2 and
  // I^2 are set to 0.
  if (effects.size() == 1) {
    const Effect& e = effects.front();
    const double se = std::sqrt(e.var);
    const double critical = model::Critical(options.level, false, 0);
    const double z = e.g / se;
    g.estimate = {
        e.g, se, e.g - critical * se, e.g + critical * se, z, model::TwoSidedP(z, false, 0)};
    g.tau2 = 0;
    g.i2 = 0;
    g.note = "Ét studie: undergruppens estimat er studiets eget, uden heterogenitet.";
    return g;
  }
  const Result r = model::PoolFigures(effects, options, false);
  // A result that was pooled but did not converge still counts as a failure; notConverged is only
  // read when pooled() is true.
  const std::string& problem = r.pooled() ? r.notConverged : r.notPooled;
  if (!problem.empty()) {
    g.estimate = kNoEstimate;
    g.tau2 = g.i2 = kNaN;
    g.note = problem;
    return g;
  }
  g.estimate = r.random;
  g.tau2 = r.tau2;
  g.i2 = r.i2;
  return g;
}

}  // namespace

Subgroups SubgroupAnalysis(std::span<const Effect> effects, std::span<const std::string> names,
                           const Options& options) {
  Subgroups s;
  SubgroupTests& t = s.tests;
  t.qm = t.qmP = t.tau2 = t.qBetween = t.qBetweenP = kNaN;
  // The subgroups in the order of their first study, and each study's.
  std::vector<std::string> groupNames;
  std::vector<std::vector<Effect>> members;
  std::vector<Effect> used;
  std::vector<std::size_t> groupOf;
  for (std::size_t i = 0; i < effects.size(); ++i) {
    // A names span shorter than effects leaves the trailing studies out, the same as an empty
    // name.
    if (i >= names.size() || names[i].empty()) {
      ++s.leftOut;
      continue;
    }
    const auto found = std::find(groupNames.begin(), groupNames.end(), names[i]);
    // When the name is not found, g equals groupNames.size(), which is the index that the
    // push_back below creates; names A, B, A give groupOf 0, 1, 0.
    const auto g = static_cast<std::size_t>(found - groupNames.begin());
    if (found == groupNames.end()) {
      groupNames.push_back(names[i]);
      members.emplace_back();
    }
    members[g].push_back(effects[i]);
    used.push_back(effects[i]);
    groupOf.push_back(g);
  }
  if (used.empty()) {
    s.notComputed = "Ingen studier har en undergruppe.";
    return s;
  }
  try {
    for (std::size_t g = 0; g < groupNames.size(); ++g) {
      s.groups.push_back(FitGroup(groupNames[g], members[g], options));
    }
    const std::size_t m = groupNames.size();
    if (m < 2) {
      t.notComputed = "Testen mellem undergrupper kræver mindst to undergrupper.";
      return s;
    }
    // Cochrane's Q of the subgroups' estimates with their own standard
    // errors.
    double sw = 0, swy = 0;
    bool allFitted = true;
    for (const SubgroupFit& g : s.groups) {
      // The weights are still summed when a group fails, but the Q is then left as NaN.
      allFitted = allFitted && std::isfinite(g.estimate.se) && g.estimate.se > 0;
      const double w = 1 / (g.estimate.se * g.estimate.se);
      sw += w;
      swy += w * g.estimate.est;
    }
    t.qBetweenDf = static_cast<int>(m) - 1;
    if (allFitted) {
      t.qBetween = 0;
      for (const SubgroupFit& g : s.groups) {
        // With estimates 0.2 (se 0.1) and 0.6 (se 0.2), the weights are 100 and 25 and the mean is
        // 35/125 = 0.28. Q = 0.64 + 2.56 = 3.2 on 1 df.
        const double d = g.estimate.est - swy / sw;
        t.qBetween += d * d / (g.estimate.se * g.estimate.se);
      }
      t.qBetweenP =
          bm::cdf(bm::complement(ChiSquared(static_cast<double>(t.qBetweenDf)), t.qBetween));
    }
    // The mixed-effects model with the subgroup as a factor and one tau^2:
    // an intercept for the first subgroup and a dummy for each other.
    t.qmDf = static_cast<int>(m) - 1;
    // The model has m coefficients, so it needs more studies than groups; 3 studies in 3 groups
    // stop here.
    if (used.size() <= m) {
      t.notComputed = "Modellen med fælles τ² kræver flere studier end undergrupper (" +
                      std::to_string(used.size()) + " studier i " + std::to_string(m) +
                      " undergrupper).";
      return s;
    }
    // Row-major, k rows by m columns. Column 0 is the intercept and column g is the dummy of group
    // g; group 0 is the reference.
    model::Design d{m, std::vector<double>(used.size() * m, 0.0)};
    for (std::size_t i = 0; i < used.size(); ++i) {
      d.x[i * m] = 1;
      if (groupOf[i] > 0) d.x[i * m + groupOf[i]] = 1;
    }
    const model::Fit fit = model::FitModel(used, d, options);
    if (!fit.ok()) {
      t.notComputed = fit.notComputed;
      return s;
    }
    t.tau2 = fit.tau2;
    // Starting at coefficient 1 leaves out the intercept, so only the group dummies are tested.
    fit.Omnibus(1, options, t.qm, t.qmP);
  } catch (const std::exception&) {
    t.notComputed =
        "Testen mellem undergrupper kan ikke beregnes: tallene er for store eller for "
        "små.";
  }
  return s;
}

LinePoint Regression::Line(double x) const {
  const double fit = intercept.est + slope.est * x;
  // Var(a + b x) = Var a + 2x Cov + x^2 Var b. The fmax keeps a rounding-negative variance from
  // giving a NaN half-width.
  const double var = intercept.se * intercept.se + 2 * x * covariance + x * x * slope.se * slope.se;
  const double half = critical * std::sqrt(std::fmax(0, var));
  return {fit, fit - half, fit + half};
}

Regression MetaRegression(std::span<const Effect> effects,
                          std::span<const std::optional<double>> moderator,
                          const Options& options) {
  Regression r;
  r.options = options;
  r.intercept = r.slope = kNoEstimate;
  r.covariance = r.qm = r.qmP = r.qe = r.qeP = r.tau2 = r.r2 = r.critical = kNaN;
  std::vector<Effect> used;
  model::Design d{2, {}};
  for (std::size_t i = 0; i < effects.size(); ++i) {
    // Missing, absent and non-finite moderator values all count as left out.
    if (i >= moderator.size() || !moderator[i] || !std::isfinite(*moderator[i])) {
      ++r.leftOut;
      continue;
    }
    used.push_back(effects[i]);
    d.x.push_back(1);
    d.x.push_back(*moderator[i]);
  }
  r.k = static_cast<int>(used.size());
  if (used.size() < 3) {
    r.notComputed =
        "Metaregressionen kræver mindst tre studier med en værdi af moderatoren; der er " +
        std::to_string(used.size()) + ".";
    return r;
  }
  bool allEqual = true;
  // d.x[2i + 1] is study i's moderator. A constant moderator makes the slope's column a multiple
  // of the intercept's.
  for (std::size_t i = 1; i < used.size(); ++i) allEqual = allEqual && d.x[2 * i + 1] == d.x[1];
  if (allEqual) {
    r.notComputed = "Moderatoren har samme værdi i alle studier, så hældningen kan ikke estimeres.";
    return r;
  }
  try {
    const model::Fit fit = model::FitModel(used, d, options);
    if (!fit.ok()) {
      r.notComputed = fit.notComputed;
      return r;
    }
    r.intercept = fit.Coefficient(0, options);
    r.slope = fit.Coefficient(1, options);
    // vb is read as the 2x2 covariance matrix row by row, so element 1 is the intercept-slope
    // covariance.
    r.covariance = fit.vb[1];
    fit.Omnibus(1, options, r.qm, r.qmP);
    r.qe = fit.qe;
    r.qeDf = fit.df;
    r.qeP = fit.qeP;
    r.tau2 = fit.tau2;
    r.critical = fit.critical;
    // metafor's R^2: the share of tau^2 that the moderator accounts for.
    const Result without = model::PoolFigures(used, options, false);
    if (without.pooled() && without.notConverged.empty()) {
      // A tau^2 of 0.10 without the moderator and 0.04 with it gives R^2 = 60. A larger residual
      // tau^2 gives 0.
      r.r2 = without.tau2 == 0 ? 0 : std::fmax(0, 100 * (without.tau2 - r.tau2) / without.tau2);
    }
  } catch (const std::exception&) {
    r.notComputed = "Metaregressionen kan ikke beregnes: tallene er for store eller for små.";
  }
  return r;
}

}  // namespace meta
