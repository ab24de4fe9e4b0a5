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

// Below this many studies the bias tab says that its tests have little power.
inline constexpr std::size_t kFewForBias = 10;

struct BiasFigures {
  bool few = false;                             // fewer than kFewForBias studies
  std::string egger, rank, trimFill, failSafe;  // one line each
  std::optional<FunnelInput> funnel;
  std::optional<ReportFigures::Egger> eggerFigures;
  std::optional<ReportFigures::TrimFill> trimFillFigures;
};
BiasFigures Bias(const Table& table, const Analysis& analysis, char separator);

struct SensitivityFigures {
  std::string table;  // a text table, one row per study, the marked one with "*"
  std::optional<RowForestInput> forest;
};
SensitivityFigures LeaveOneOut(const Table& table, const Analysis& analysis, char separator);
SensitivityFigures Cumulative(const Table& table, const Analysis& analysis, char separator);

struct SubgroupFigures {
  std::string text;  // the subgroups' table and the tests between them
  std::optional<RowForestInput> forest;
};
SubgroupFigures Subgroups(const Table& table, const Analysis& analysis, char separator);

// The numeric columns a meta-regression may take, by name.
std::vector<std::string> ModeratorColumns(const Table& table);

struct RegressionFigures {
  std::string text;
  std::optional<BubbleInput> bubble;
};
RegressionFigures Regression(const Table& table, const Analysis& analysis,
                             const std::string& moderator, char separator);

// The report's figures from the pooled result, and from the bias tab when
// it was computed.
ReportFigures ReportFrom(const Table& table, const Analysis& analysis, const BiasFigures* bias);

// The estimators in MetodeBox's order, as metafor names them.
inline constexpr const char* kEstimatorNames[] = {"REML", "DL", "PM", "ML", "HE", "SJ"};

// The level field's text as a percentage (50 to 99.9), or why not.
struct LevelRead {
  std::optional<double> level;
  std::string problem;
};
LevelRead ReadLevel(const std::string& text, char separator);

}  // namespace meta
