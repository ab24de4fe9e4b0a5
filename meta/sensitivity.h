// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "meta/pool.h"
#include "meta/study.h"

// The sensitivity analyses of a random-effects model, as metafor 3.8's
// leave1out() and cumul() give them: each row is the model refitted with the
// same options (estimator, Knapp-Hartung, level) on
//   leave-one-out: all studies but one (row i leaves out study i);
//   cumulative:    the first i + 1 studies in the table's order.
// A row of one study (the cumulative's first) has that study's estimate,
// tau^2 = 0, Q = 0 and Q's p = 1, I^2 = 0 and H^2 = 1, as rma() gives them.

namespace meta {

struct SensitivityRow {
  std::size_t study = 0;  // the study left out, or the last one added
  int k = 0;              // the studies in this row's model
  Estimate estimate;      // est, se, interval, z (t with Knapp-Hartung), p
  double q = 0, qP = 0;
  double tau2 = 0;
  double i2 = 0;  // percent
  double h2 = 0;
  // Empty when fitted; else why not (e.g. REML did not converge): the
  // figures are then NaN.
  std::string notComputed;
};

struct Sensitivity {
  std::vector<SensitivityRow> rows;
  // The row that moves the estimate most: for leave-one-out the one furthest
  // from the estimate of all studies, for the cumulative the one whose study
  // changes the estimate most from the row before. Nothing without rows.
  std::optional<std::size_t> mostChanged;
  // Empty when the rows were computed; else why not (Danish).
  std::string notComputed;
  bool computed() const { return notComputed.empty(); }
};

// Leave-one-out needs at least 3 studies (2 left in each row).
Sensitivity LeaveOneOut(std::span<const Effect> effects, const Options& options = {});
// The cumulative analysis needs at least 2 studies.
Sensitivity Cumulative(std::span<const Effect> effects, const Options& options = {});

}  // namespace meta
