// SPDX-License-Identifier: GPL-3.0-or-later
#include "meta/review.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "effect/text.h"
#include "meta/forest.h"
#include "platform/convert.h"
#include "platform/exceptions.h"

namespace meta {
namespace {

std::size_t Characters(const std::string& text) {
  std::size_t n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// Columns of a text table, each as wide as its widest cell; the first
// column left-aligned, the figures right-aligned.
std::string TextTable(const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::size_t> widths;
  for (const auto& row : rows) {
    widths.resize(std::max(widths.size(), row.size()));
    for (std::size_t c = 0; c < row.size(); ++c) {
      widths[c] = std::max(widths[c], Characters(row[c]));
    }
  }
  std::string text;
  for (const auto& row : rows) {
    if (!text.empty()) text += '\n';
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      const std::string pad(widths[c] - Characters(row[c]), ' ');
      line += c == 0 ? row[c] + pad : "  " + pad + row[c];
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += line;
  }
  return text;
}

std::string Fixed(double value, int decimals, char separator) {
  return std::isfinite(value) ? effect::Fixed(value, decimals, separator) : std::string("–");
}

std::string Level(double level, char separator) {
  const bool whole = std::fabs(level - std::round(level)) < 1e-9;
  return effect::Fixed(level, whole ? 0 : 1, separator) + " %";
}

// The effects of the rows that give one, in the table's order.
std::vector<Effect> Effects(const Analysis& analysis) {
  std::vector<Effect> effects;
  for (const StudyResult& s : analysis.result.studies) effects.push_back({s.g, s.var});
  return effects;
}

// One row of a sensitivity table: the model fitted on some of the studies.
struct Fitted {
  std::string label;
  Result result;
};

SensitivityFigures SensitivityFrom(const std::vector<Fitted>& fits, const Analysis& analysis,
                                   bool cumulative, const Options& options, char sep) {
  SensitivityFigures out;
  const Result& all = analysis.result;
  if (!all.pooled() || all.studies.size() < 2) {
    out.table = all.pooled() ? "Kræver mindst 2 studier." : all.notPooled;
    return out;
  }
  std::vector<double> estimates;
  for (const Fitted& f : fits) {
    estimates.push_back(f.result.pooled() && f.result.notConverged.empty()
                            ? f.result.random.est
                            : std::numeric_limits<double>::quiet_NaN());
  }
  const std::optional<std::size_t> marked = MostChanging(estimates, all.random.est, cumulative);
  const std::string level = Level(options.level, sep);
  std::vector<std::vector<std::string>> rows = {{cumulative ? "Til og med" : "Udeladt", "Estimat",
                                                 "SE", level + "-KI", "Q", "p", "τ²", "I² (%)",
                                                 "H²"}};
  RowForestInput forest;
  forest.title = cumulative ? "Kumulativ metaanalyse" : "Leave-one-out";
  forest.labelHeading = cumulative ? "Til og med" : "Udeladt";
  forest.figuresHeading = "Estimat [" + level + "-KI]";
  forest.axisTitle = kForestAxisTitle;
  forest.separator = sep;
  forest.reference = all.random.est;
  for (std::size_t i = 0; i < fits.size(); ++i) {
    const Result& r = fits[i].result;
    const bool shown = r.pooled() && r.notConverged.empty();
    const bool mark = marked && *marked == i;
    rows.push_back({(mark ? "* " : "  ") + fits[i].label, shown ? Fixed(r.random.est, 4, sep) : "–",
                    shown ? Fixed(r.random.se, 4, sep) : "–",
                    shown ? BoundsText(r.random.ciLow, r.random.ciHigh, 4, sep) : "–",
                    r.pooled() ? Fixed(r.q, 2, sep) : "–",
                    r.pooled() && r.studies.size() > 1 ? Fixed(r.qP, 4, sep) : "–",
                    shown ? Fixed(r.tau2, 4, sep) : "–", shown ? Fixed(r.i2, 2, sep) : "–",
                    shown ? Fixed(r.h2, 4, sep) : "–"});
    PlotRow row;
    row.kind = PlotRow::Kind::Estimate;
    row.label = fits[i].label;
    row.est = shown ? r.random.est : std::numeric_limits<double>::quiet_NaN();
    row.low = shown ? r.random.ciLow : row.est;
    row.high = shown ? r.random.ciHigh : row.est;
    row.marked = mark;
    forest.rows.push_back(row);
  }
  PlotRow pooled;
  pooled.kind = PlotRow::Kind::Diamond;
  pooled.label = "Alle studier";
  pooled.est = all.random.est;
  pooled.low = all.random.ciLow;
  pooled.high = all.random.ciHigh;
  forest.rows.push_back(pooled);
  if (marked) {
    forest.note = (cumulative ? "Markeret: studiet der flytter estimatet mest, " : "Markeret: ") +
                  fits[*marked].label +
                  (cumulative ? "." : " flytter estimatet mest, når det udelades.");
  }
  out.table = TextTable(rows);
  if (marked) out.table += "\n* " + forest.note.substr(forest.note.find(' ') + 1);
  if (fits.size() <= kMaxForestStudies) out.forest = std::move(forest);
  return out;
}

}  // namespace

LevelRead ReadLevel(const std::string& text, char separator) {
  const char* problem = "Niveauet skal være et tal fra 50 til 99,9 (procent).";
  std::string trimmed = text;
  while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '%')) trimmed.pop_back();
  while (!trimmed.empty() && trimmed.front() == ' ') trimmed.erase(0, 1);
  try {
    const double level = rtl::StrToFloat(trimmed, separator);
    if (level >= 50 && level <= 99.9) return {level, {}};
  } catch (const rtl::Exception&) {
  }
  return {std::nullopt, problem};
}

SensitivityFigures LeaveOneOut(const Table& table, const Analysis& analysis, char separator) {
  const std::vector<Effect> effects = Effects(analysis);
  std::vector<Fitted> fits;
  if (effects.size() >= 2) {
    std::vector<Effect> others;
    for (std::size_t i = 0; i < effects.size(); ++i) {
      others.assign(effects.begin(), effects.end());
      others.erase(others.begin() + static_cast<std::ptrdiff_t>(i));
      fits.push_back({analysis.labels[i], Pool(others, table.options)});
    }
  }
  return SensitivityFrom(fits, analysis, false, table.options, separator);
}

SensitivityFigures Cumulative(const Table& table, const Analysis& analysis, char separator) {
  const std::vector<Effect> effects = Effects(analysis);
  std::vector<Fitted> fits;
  if (effects.size() >= 2) {
    for (std::size_t i = 0; i < effects.size(); ++i) {
      fits.push_back({analysis.labels[i],
                      Pool(std::span<const Effect>(effects.data(), i + 1), table.options)});
    }
  }
  return SensitivityFrom(fits, analysis, true, table.options, separator);
}

BiasFigures Bias(const Table&, const Analysis& analysis, char separator) {
  BiasFigures out;
  const Result& r = analysis.result;
  out.few = r.studies.size() < kFewForBias;
  if (!r.pooled()) {
    out.egger = r.notPooled;
    return out;
  }
  FunnelInput funnel;
  for (const StudyResult& s : r.studies) funnel.studies.push_back({s.g, std::sqrt(s.var), false});
  funnel.pooled = r.notConverged.empty() ? r.random.est : r.fixed.est;
  funnel.axisTitle = kForestAxisTitle;
  funnel.separator = separator;
  if (r.studies.size() <= kMaxForestStudies) out.funnel = std::move(funnel);
  return out;
}

SubgroupFigures Subgroups(const Table&, const Analysis&, char) { return {}; }

std::vector<std::string> ModeratorColumns(const Table&) { return {}; }

RegressionFigures Regression(const Table&, const Analysis&, const std::string&, char) { return {}; }

ReportFigures ReportFrom(const Table& table, const Analysis& analysis, const BiasFigures* bias) {
  ReportFigures f;
  const Result& r = analysis.result;
  if (!r.pooled() || !r.notConverged.empty()) return f;
  f.k = r.studies.size();
  const auto method = static_cast<std::size_t>(table.options.method);
  f.estimator = method < std::size(kEstimatorNames) ? kEstimatorNames[method] : "REML";
  f.knappHartung = table.options.knappHartung;
  f.level = table.options.level;
  f.est = r.random.est;
  f.ciLow = r.random.ciLow;
  f.ciHigh = r.random.ciHigh;
  f.p = r.random.p;
  if (f.k > 1) f.prediction = std::pair(r.piLow, r.piHigh);
  f.q = r.q;
  f.qDf = r.qDf;
  f.qP = r.qP;
  f.tau2 = r.tau2;
  f.i2 = r.i2;
  if (bias) {
    f.egger = bias->eggerFigures;
    f.trimFill = bias->trimFillFigures;
  }
  return f;
}

}  // namespace meta
