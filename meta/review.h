// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "meta/pictures.h"
#include "meta/report.h"
#include "meta/table.h"

// What the meta-analysis window's tabs beyond the pooled result show, as
// texts and pictures for both editions: publication bias (the funnel plot,
// Egger's test, the rank test, trim-and-fill, fail-safe N), the sensitivity
// analyses (leave-one-out and cumulative, each as a table and a forest),
// the subgroups with the test between them and one moderator's
// meta-regression with its bubble plot, and the report paragraph. Each is
// computed only when its tab asks, so that a change of the table costs only
// the pooled result.

namespace meta {

// Above these many studies the window leaves out what grows with the square
// of the count (leave-one-out and the cumulative analysis refit once per
// study; the rank test compares every pair), so that it stays quick.
inline constexpr std::size_t kMaxSensitivityStudies = 500;
inline constexpr std::size_t kMaxBiasStudies = 5000;

struct BiasFigures {
  bool few = false;                             // fewer than kFewForBias studies
  std::string egger, rank, trimFill, failSafe;  // one line each
  std::optional<FunnelInput> funnel;
  std::optional<ReportFigures::Egger> eggerFigures;
  std::optional<ReportFigures::TrimFill> trimFillFigures;
};
BiasFigures BiasTab(const Table& table, const Analysis& analysis, char separator);

struct SensitivityFigures {
  std::string table;  // a text table, one row per study, the marked one with "*"
  std::optional<RowForestInput> forest;
};
SensitivityFigures SensitivityTab(const Table& table, const Analysis& analysis, bool cumulative,
                                  char separator);

struct SubgroupFigures {
  std::string text;  // the subgroups' table and the tests between them
  std::optional<RowForestInput> forest;
};
SubgroupFigures SubgroupTab(const Table& table, const Analysis& analysis, char separator);

// The numeric columns a meta-regression may take, by name.
std::vector<std::string> ModeratorColumns(const Table& table);

struct RegressionFigures {
  std::string text;
  std::optional<BubbleInput> bubble;
};
RegressionFigures RegressionTab(const Table& table, const Analysis& analysis,
                                const std::string& moderator, char separator);

// The report's figures from the pooled result, and from the bias tab when
// it was computed.
ReportFigures ReportFrom(const Table& table, const Analysis& analysis, const BiasFigures* bias);

// The pooled result's lines for the window: the model (estimator, interval
// method, k), the figures at the chosen level, and the heterogeneity with
// its Q-profile intervals.
std::vector<std::string> ResultLines(const Table& table, const Analysis& analysis, char separator);

}  // namespace meta
