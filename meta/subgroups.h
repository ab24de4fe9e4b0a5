// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "meta/pool.h"
#include "meta/study.h"

// Subgroups and one moderator, as metafor 3.8 computes them:
//   each subgroup fitted on its own: rma(yi, vi, subset = group) with the
//   same options (one study: its own effect, tau^2 = 0, I^2 = 0);
//   the test between subgroups with a common tau^2: the mixed-effects model
//   rma(yi, vi, mods = ~ factor(group)), its omnibus QM on m - 1 degrees of
//   freedom (with Knapp-Hartung an F on m - 1 and k - m, as metafor gives);
//   Cochrane's test with a separate tau^2 in each subgroup: Q of the
//   subgroups' estimates with their own standard errors, as
//   rma(est, sei = se, method = "FE")'s QE, on m - 1 degrees of freedom;
//   the meta-regression on one numeric moderator: rma(yi, vi, mods = ~ x),
//   its coefficients, QM, QE with its p, the residual tau^2 and the R^2
//   that metafor prints (the relative drop of tau^2 from the model without
//   the moderator, in percent, at least 0; 0 when that tau^2 is 0).
// Studies without a subgroup or a moderator value are left out and counted.

namespace meta {

struct SubgroupFit {
  std::string name;
  int k = 0;
  Estimate estimate;
  double tau2 = 0;
  double i2 = 0;  // percent
  // Why the subgroup's model is not fitted, or a remark (one study: no
  // heterogeneity); Danish.
  std::string note;
};

struct SubgroupTests {
  double qm = 0;  // F with Knapp-Hartung
  int qmDf = 0;
  double qmP = 0;
  double tau2 = 0;  // the common tau^2 of the mixed-effects model
  double qBetween = 0;
  int qBetweenDf = 0;
  double qBetweenP = 0;
  std::string notComputed;
  bool computed() const { return notComputed.empty(); }
};

struct Subgroups {
  std::vector<SubgroupFit> groups;  // in the order of their first study
  SubgroupTests tests;
  std::size_t leftOut = 0;  // studies without a subgroup
  std::string notComputed;  // nothing at all could be computed
  bool computed() const { return notComputed.empty(); }
};

// `names` has one entry per effect; an empty name leaves the study out.
Subgroups SubgroupAnalysis(std::span<const Effect> effects, std::span<const std::string> names,
                           const Options& options = {});

// The fitted line of a meta-regression at one value of the moderator.
struct LinePoint {
  double fit = 0, ciLow = 0, ciHigh = 0;
};

struct Regression {
  int k = 0;
  Estimate intercept, slope;  // est, se, z (t with Knapp-Hartung), p, interval
  double covariance = 0;      // of the intercept and the slope
  double qm = 0, qmP = 0;     // the slope's test (F with Knapp-Hartung)
  double qe = 0;
  int qeDf = 0;
  double qeP = 0;
  double tau2 = 0;          // residual
  double r2 = 0;            // percent; NaN when it cannot be computed
  std::size_t leftOut = 0;  // studies without a moderator value
  Options options;
  double critical = 0;      // of the line's interval: z, or t on k - 2 df with Knapp-Hartung
  std::string notComputed;  // fewer than 3 studies, all moderator values equal, ...
  bool computed() const { return notComputed.empty(); }

  // The line and its confidence interval at the moderator's value x, for
  // the bubble plot (metafor's predict(model, newmods = x)).
  LinePoint Line(double x) const;
};

// `moderator` has one entry per effect; a missing value leaves the study out.
Regression MetaRegression(std::span<const Effect> effects,
                          std::span<const std::optional<double>> moderator,
                          const Options& options = {});

}  // namespace meta
