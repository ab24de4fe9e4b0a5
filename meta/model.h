// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "meta/pool.h"
#include "meta/study.h"

// The mixed-effects model behind the meta library's analyses, as metafor
// 3.8's rma.uni() fits it: yi = x_i' b + u_i + e_i with u_i ~ N(0, tau^2)
// and e_i ~ N(0, vi), for a design of a few columns (an intercept, a
// moderator, the dummies of a factor). tau^2 by the six estimators exactly
// as rma.uni() computes them (Fisher scoring for REML and ML with metafor's
// step halving and its check of the likelihood at 0; the root of the
// generalised Q for PM), then b by weighted least squares. Each pass over
// the studies is a plain loop; the p x p systems are solved by Cholesky.

namespace meta::model {

// k rows of p values, row by row.
struct Design {
  std::size_t p = 1;
  std::vector<double> x;
  // The intercept alone.
  static Design Intercept(std::size_t k) { return {1, std::vector<double>(k, 1.0)}; }
};

struct Fit {
  double tau2 = 0;
  std::vector<double> beta;  // p
  std::vector<double> vb;    // p x p, scaled by Knapp-Hartung's s^2 when chosen
  double critical = 0;       // z, or t on k - p df
  int df = 0;                // k - p
  double qe = 0, qeP = 1;    // the residual heterogeneity test (weights 1/vi)
  double i2 = 0, h2 = 1;     // of tau^2 and the typical within-study variance
  int iterations = 0;
  std::string notComputed;  // Danish
  bool ok() const { return notComputed.empty(); }

  // The coefficient's estimate, se, interval, z (t) and p.
  Estimate Coefficient(std::size_t j, const Options& options) const;
  // The Wald test of the coefficients from `first` on: QM (an F with
  // Knapp-Hartung) and its p.
  void Omnibus(std::size_t first, const Options& options, double& qm, double& p) const;
};

// The estimate of tau^2 alone (NaN, with the reason, when it fails).
double EstimateTau2(std::span<const Effect> effects, const Design& design, const Options& options,
                    int& iterations, std::string& problem);

Fit FitModel(std::span<const Effect> effects, const Design& design, const Options& options);

// The critical value of the two-sided interval at the level: z, or t on df.
double Critical(double level, bool t, double df);
// Two-sided p of z (normal) or t on df.
double TwoSidedP(double z, bool t, double df);

// The generalised Q of the intercept-only model at tau^2,
// sum (yi - mu)^2 / (vi + tau^2) with mu the weighted mean at tau^2.
double GeneralisedQ(std::span<const Effect> effects, double tau2);

// The Q-profile intervals of tau^2, tau, I^2 and H^2 of the intercept-only
// model (confint.rma.uni, type "QP"); `typical` is the typical within-study
// variance (vt).
HeterogeneityIntervals QProfile(std::span<const Effect> effects, double tau2, double typical,
                                double level);

// Pool(), or without `full` only the pooled figures: no per-study list and
// no Q-profile intervals (the sensitivity analyses refit many models). REML
// may start from `start` (a neighbouring model's tau^2) instead of the HE
// estimate; it ends at the same maximum.
Result PoolFigures(std::span<const Effect> effects, const Options& options, bool full,
                   double start = std::numeric_limits<double>::quiet_NaN());

}  // namespace meta::model
