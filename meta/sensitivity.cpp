// SPDX-License-Identifier: GPL-3.0-or-later
#include "meta/sensitivity.h"

#include <cmath>
#include <limits>
#include <vector>

#include "meta/model.h"

namespace meta {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Fits one sensitivity row on the given studies, handing `start` to the pooling as its starting
// τ².
SensitivityRow RowOf(std::size_t study, std::span<const Effect> effects, const Options& options,
                     double start) {
  SensitivityRow row;
  row.study = study;
  row.k = static_cast<int>(effects.size());
  if (effects.size() == 1) {
    // One study: its own estimate, and no heterogeneity (as rma() gives).
    const Effect& e = effects.front();
    const double se = std::sqrt(e.var);
    // The interval is g ± critical · se; g 0.5 and var 0.04 give se 0.2 and z 2.5.
    const double critical = model::Critical(options.level, false, 0);
    const double z = e.g / se;
    row.estimate = {
        e.g, se, e.g - critical * se, e.g + critical * se, z, model::TwoSidedP(z, false, 0)};
    row.q = 0;
    row.qP = 1;
    row.tau2 = 0;
    row.i2 = 0;
    row.h2 = 1;
    return row;
  }
  const Result r = model::PoolFigures(effects, options, false, start);
  row.q = r.q;
  row.qP = r.qP;
  // A pooled fit can still fail to converge; either reason marks the row as not computed.
  const std::string& problem = r.pooled() ? r.notConverged : r.notPooled;
  if (!problem.empty()) {
    row.notComputed = problem;
    // Every figure of a failed row is NaN, which SensitivityTab prints as a dash and plots without
    // an estimate.
    row.estimate = {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};
    row.tau2 = row.i2 = row.h2 = kNaN;
    return row;
  }
  row.estimate = r.random;
  row.tau2 = r.tau2;
  row.i2 = r.i2;
  row.h2 = r.h2;
  return row;
}

}  // namespace

Sensitivity LeaveOneOut(std::span<const Effect> effects, const Options& options) {
  Sensitivity s;
  if (effects.size() < 3) {
    s.notComputed = "Leave-one-out kræver mindst tre studier, så der er to tilbage i hver række.";
    return s;
  }
  // The full fit supplies the reference estimate for the changes and the starting τ² for each
  // refit.
  const Result all = model::PoolFigures(effects, options, false);
  std::vector<Effect> rest;
  rest.reserve(effects.size() - 1);
  double furthest = -1;
  for (std::size_t i = 0; i < effects.size(); ++i) {
    rest.clear();
    for (std::size_t j = 0; j < effects.size(); ++j) {
      if (j != i) rest.push_back(effects[j]);
    }
    // Row i leaves out study i, with the other studies kept in their order.
    s.rows.push_back(RowOf(i, rest, options, all.tau2));
    const double change = std::fabs(s.rows.back().estimate.est - all.random.est);
    // The strict comparison keeps the earliest row on ties; a NaN change compares false, so a
    // failed row is never chosen.
    if (change > furthest) {
      furthest = change;
      s.mostChanged = i;
    }
  }
  return s;
}

Sensitivity Cumulative(std::span<const Effect> effects, const Options& options) {
  Sensitivity s;
  if (effects.size() < 2) {
    s.notComputed = "Den kumulative metaanalyse kræver mindst to studier.";
    return s;
  }
  double largest = -1;
  for (std::size_t i = 0; i < effects.size(); ++i) {
    // From the row before's tau^2 (the first rows with two studies from HE).
    const double start = i > 1 && std::isfinite(s.rows[i - 1].tau2)
                             ? s.rows[i - 1].tau2
                             : std::numeric_limits<double>::quiet_NaN();
    s.rows.push_back(RowOf(i, effects.first(i + 1), options, start));
    // The first row has no row before it, so it cannot be the one that changed the estimate most.
    if (i == 0) continue;
    const double change = std::fabs(s.rows[i].estimate.est - s.rows[i - 1].estimate.est);
    if (change > largest) {
      largest = change;
      s.mostChanged = i;
    }
  }
  return s;
}

}  // namespace meta
