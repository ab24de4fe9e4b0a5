// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <string>
#include <vector>

#include "meta/study.h"

// Pooling the studies' effects: the fixed-effect model (inverse variance)
// and the random-effects model with tau^2 by REML or DerSimonian-Laird, as
// metafor's rma() computes them, with the prediction interval, Cochran's Q,
// I^2 and H^2, and optionally the Knapp-Hartung adjustment. Each loop over
// the studies is a plain linear pass.

namespace meta {

enum class Method { REML, DL };

struct Options {
  Method method = Method::REML;
  bool knappHartung = false;
  double level = 95;  // percent, for every interval
  // Fisher scoring for REML stops after this many steps and says so.
  int maxIterations = 100;
};

struct StudyResult {
  double g = 0, var = 0;
  double ciLow = 0, ciHigh = 0;
  double weightFixed = 0, weightRandom = 0;  // percent
};

// One model's pooled estimate. With Knapp-Hartung (random effects only) `z`
// is a t value on k - 1 degrees of freedom and the interval and p use that t.
struct Estimate {
  double est = 0, se = 0, ciLow = 0, ciHigh = 0, z = 0, p = 0;
};

struct Result {
  std::vector<StudyResult> studies;
  // Empty when the studies are pooled; else why not (the per-study figures
  // stand).
  std::string notPooled;
  // When REML did not converge: the random-effects figures and those that
  // depend on tau^2 are NaN, and this says why. The fixed effect and Q stand.
  std::string notConverged;
  int iterations = 0;  // REML's steps
  Estimate fixed, random;
  double piLow = 0, piHigh = 0;
  double tau2 = 0, tau = 0;
  double i2 = 0;  // percent
  double h2 = 0;
  double q = 0, qP = 0;
  int qDf = 0;

  bool pooled() const { return notPooled.empty(); }
};

Result Pool(std::span<const Effect> effects, const Options& options = {});

}  // namespace meta
