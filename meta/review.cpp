// SPDX-License-Identifier: GPL-3.0-or-later
#include "meta/review.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "effect/text.h"
#include "meta/bias.h"
#include "meta/forest.h"
#include "meta/sensitivity.h"
#include "meta/subgroups.h"
#include "platform/convert.h"
#include "platform/exceptions.h"

namespace meta {
namespace {

// Counts UTF-8 code points by skipping continuation bytes (those of the form 10xxxxxx), so "τ²" is
// 4 bytes but 2 characters; the table's padding depends on this to line up cells with non-ASCII
// text.
std::size_t Characters(const std::string& text) {
  std::size_t n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// Columns of a text table, each as wide as its widest cell; the first
// column left-aligned, the figures right-aligned.
std::string TextTable(const std::vector<std::vector<std::string>>& rows) {
  // Widths grow to the longest row, so a short row (such as a sensitivity row that could not be
  // fitted, with three cells) simply leaves the later columns blank.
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
      // Each width is at least the cell's own character count, so the padding is never negative.
      const std::string pad(widths[c] - Characters(row[c]), ' ');
      // The first cell gets its padding after it; every later cell gets two spaces of gap and then
      // the padding before it, which right-aligns it.
      line += c == 0 ? row[c] + pad : "  " + pad + row[c];
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += line;
  }
  return text;
}

std::string Fixed(double value, int decimals, char separator) {
  // A non-finite figure prints as a dash instead of "nan" or "inf".
  return std::isfinite(value) ? effect::Fixed(value, decimals, separator) : std::string("–");
}

// The effects of the rows that give one, in the table's order, and the row
// of each.
std::vector<Effect> Effects(const Analysis& analysis) {
  std::vector<Effect> effects;
  // One effect per pooled study, at the same index as in `result.studies`, so later code can index
  // labels, rows and effects alike.
  for (const StudyResult& s : analysis.result.studies) effects.push_back({s.g, s.var});
  return effects;
}

// Inverts each table row's study index: slot i receives the row that produced study i; `at` throws
// if a row names a study past the end.
std::vector<std::size_t> RowsOfStudies(const Analysis& analysis) {
  std::vector<std::size_t> rows(analysis.result.studies.size());
  for (std::size_t row = 0; row < analysis.rows.size(); ++row) {
    if (analysis.rows[row].study) rows.at(*analysis.rows[row].study) = row;
  }
  return rows;
}

// The test statistic's letter follows the interval method: t under Knapp–Hartung, else z.
std::string TestName(const Options& options) { return options.knappHartung ? "t" : "z"; }

std::string Percent(double fraction, char separator) { return LevelText(fraction, separator); }

// A bound of a Q-profile interval as metafor prints it: "<0" below 0,
// ">" beyond the search.
std::string EdgeBound(double value, Edge edge, int decimals, char sep) {
  // A bound that the Q-profile search pushed below zero or past its range prints as the edge
  // marker rather than as a number.
  if (edge == Edge::BelowZero) return "<0";
  if (edge == Edge::Beyond) return ">" + Fixed(value, decimals, sep);
  return Fixed(value, decimals, sep);
}

std::string EdgeBounds(double low, double high, const HeterogeneityIntervals& h, int decimals,
                       char sep) {
  // A decimal comma separates the bounds with "; " so that they stay readable, e.g. "[0,0123;
  // 0,4567]"; with a point it is ", ".
  return "[" + EdgeBound(low, h.lowEdge, decimals, sep) + (sep == ',' ? "; " : ", ") +
         EdgeBound(high, h.highEdge, decimals, sep) + "]";
}

// A diamond row spans the estimate's confidence interval and centres on its point estimate.
PlotRow Diamond(std::string label, const Estimate& e) {
  PlotRow row;
  row.kind = PlotRow::Kind::Diamond;
  row.label = std::move(label);
  row.est = e.est;
  row.low = e.ciLow;
  row.high = e.ciHigh;
  return row;
}

}  // namespace

std::vector<std::string> ResultLines(const Table& table, const Analysis& analysis, char sep) {
  const Result& r = analysis.result;
  const Options& o = table.options;
  // An unpooled result keeps its summary lines as they are; the model line and the intervals are
  // added only to a pooled one.
  std::vector<std::string> lines = SummaryLines(r, o.method, o.knappHartung, sep);
  if (!r.pooled()) return lines;
  // Under the count of studies: the model as a methods section names it.
  lines.insert(lines.begin() + 1,
               "Model: tilfældige effekter, τ² ved " + std::string(EstimatorName(o.method)) +
                   ", intervaller efter " +
                   (o.knappHartung ? std::string("Knapp–Hartung (t)") : std::string("z")) +
                   ", k = " + std::to_string(r.studies.size()) + ".");
  // Under the heterogeneity line, before the line on the plot's weights.
  const auto under = lines.end() - 1;
  // Q-profile intervals are shown only when the random-effects fit converged; otherwise the
  // summary already reports the failure.
  if (r.notConverged.empty()) {
    const HeterogeneityIntervals& h = r.intervals;
    if (h.computed()) {
      // τ² and τ get 4 decimals, while I² and H² get 2, each bound possibly replaced by an edge
      // marker.
      lines.insert(under, "Q-profilintervaller (" + Percent(o.level, sep) + "): τ² " +
                              EdgeBounds(h.tau2Low, h.tau2High, h, 4, sep) + "; τ " +
                              EdgeBounds(h.tauLow, h.tauHigh, h, 4, sep) + "; I² " +
                              EdgeBounds(h.i2Low, h.i2High, h, 2, sep) + " %; H² " +
                              EdgeBounds(h.h2Low, h.h2High, h, 2, sep) + ".");
    } else {
      // When the intervals could not be found, the reason is shown on the same line in their
      // place.
      lines.insert(under, "Q-profilintervaller: " + h.notComputed);
    }
  }
  return lines;
}

// Three early exits give a text with no forest: an unpooled result, more studies than
// kMaxSensitivityStudies, and a sensitivity analysis that could not be computed.
SensitivityFigures SensitivityTab(const Table& table, const Analysis& analysis, bool cumulative,
                                  char sep) {
  SensitivityFigures out;
  const Result& all = analysis.result;
  if (!all.pooled()) {
    out.table = all.notPooled;
    return out;
  }
  if (all.studies.size() > kMaxSensitivityStudies) {
    out.table = "Følsomhedsanalysen vises for højst " + std::to_string(kMaxSensitivityStudies) +
                " studier; kommandolinjen (Vimra2 meta --leave1out, --cumulative) beregner den "
                "for alle.";
    return out;
  }
  const std::vector<Effect> effects = Effects(analysis);
  // The same effects and options feed either analysis; only the rows' meaning differs (study left
  // out or studies up to i).
  const Sensitivity s =
      cumulative ? Cumulative(effects, table.options) : LeaveOneOut(effects, table.options);
  if (!s.computed()) {
    out.table = s.notComputed;
    return out;
  }
  const std::string level = Percent(table.options.level, sep);
  const std::string heading = cumulative ? "Til og med" : "Udeladt";
  std::vector<std::vector<std::string>> rows = {
      {heading, "k", "Estimat", "SE", level + "-KI", "Q", "p", "τ²", "I² (%)", "H²"}};
  RowForestInput forest;
  forest.title = cumulative ? "Kumulativ metaanalyse" : "Leave-one-out";
  forest.labelHeading = heading;
  forest.figuresHeading = "Estimat [" + level + "-KI]";
  forest.axisTitle = kForestAxisTitle;
  forest.separator = sep;
  // The dashed reference at the all-studies estimate is set only when the full random-effects fit
  // converged.
  if (all.notConverged.empty()) forest.reference = all.random.est;
  for (std::size_t i = 0; i < s.rows.size(); ++i) {
    const SensitivityRow& row = s.rows[i];
    // `row.study` indexes the labels, so a label must exist for every study, or `at` throws.
    const std::string label = analysis.labels.at(row.study);
    // At most one row is marked: the one that moves the estimate most.
    const bool mark = s.mostChanged && *s.mostChanged == i;
    const Estimate& e = row.estimate;
    if (!row.notComputed.empty()) {
      // A row that could not be fitted carries its reason in the estimate column; TextTable leaves
      // its remaining columns blank.
      rows.push_back({(mark ? "* " : "  ") + label, std::to_string(row.k), row.notComputed});
    } else {
      // Unmarked labels get two spaces instead of "* " so that all labels stay aligned.
      rows.push_back({(mark ? "* " : "  ") + label, std::to_string(row.k), Fixed(e.est, 4, sep),
                      Fixed(e.se, 4, sep), BoundsText(e.ciLow, e.ciHigh, 4, sep),
                      Fixed(row.q, 2, sep), Fixed(row.qP, 4, sep), Fixed(row.tau2, 4, sep),
                      Fixed(row.i2, 2, sep), Fixed(row.h2, 4, sep)});
    }
    PlotRow plotRow;
    plotRow.kind = PlotRow::Kind::Estimate;
    plotRow.label = label;
    // A failed row plots with a NaN estimate; RowOf already made its bounds NaN too.
    plotRow.est = row.notComputed.empty() ? e.est : std::numeric_limits<double>::quiet_NaN();
    plotRow.low = e.ciLow;
    plotRow.high = e.ciHigh;
    plotRow.marked = mark;
    forest.rows.push_back(plotRow);
  }
  // The all-studies diamond closes the forest, under the same convergence condition as the
  // reference line.
  if (all.notConverged.empty()) forest.rows.push_back(Diamond("Alle studier", all.random));
  out.table = TextTable(rows);
  if (s.mostChanged) {
    const std::string label = analysis.labels.at(s.rows[*s.mostChanged].study);
    forest.note = cumulative ? "Markeret: " + label + " flytter estimatet mest, da det lægges til."
                             : "Markeret: " + label + " flytter estimatet mest, når det udelades.";
    // Drops the note's first word up to its first space, so "Markeret: A flytter …" becomes "* A
    // flytter …" under the table.
    out.table += "\n* " + forest.note.substr(forest.note.find(' ') + 1);
  }
  // The forest is offered only for at most kMaxForestStudies rows; the table is always there.
  if (s.rows.size() <= kMaxForestStudies) out.forest = std::move(forest);
  return out;
}

BiasFigures BiasTab(const Table& table, const Analysis& analysis, char sep) {
  BiasFigures out;
  const Result& r = analysis.result;
  // `few` is set before any early return, so it holds even when nothing was pooled.
  out.few = r.studies.size() < kFewStudiesForBias;
  if (!r.pooled()) {
    out.egger = r.notPooled;
    return out;
  }
  // Beyond kMaxBiasStudies only a message is returned: no tests, no funnel and no figures for the
  // report.
  if (r.studies.size() > kMaxBiasStudies) {
    out.egger = "Testene for publikationsbias vises for højst " + std::to_string(kMaxBiasStudies) +
                " studier; kommandolinjen (Vimra2 meta --bias) beregner dem for alle.";
    return out;
  }
  const std::vector<Effect> effects = Effects(analysis);
  const Bias b = PublicationBias(effects, table.options);
  const std::string test = TestName(table.options);
  const std::string level = Percent(table.options.level, sep);
  // Egger's line gives the statistic under the same letter as the pooled test, its p and the limit
  // estimate with its interval, or the reason it was not computed.
  out.egger = "Eggers test: " + (b.egger.computed()
                                     ? test + " = " + Fixed(b.egger.z, 3, sep) + "; " +
                                           PText(b.egger.p, sep) + "; grænseestimat " +
                                           IntervalText(b.egger.limit.est, b.egger.limit.ciLow,
                                                        b.egger.limit.ciHigh, 4, sep)
                                     : b.egger.notComputed);
  out.rank = "Rangkorrelation: " +
             (b.rank.computed() ? "Kendalls τ = " + Fixed(b.rank.tau, 3, sep) + "; " +
                                      PText(b.rank.p, sep) + (b.rank.exact ? " (eksakt)" : "")
                                : b.rank.notComputed);
  const TrimAndFill& t = b.trimFill;
  if (t.computed()) {
    out.trimFill =
        "Trim-and-fill: " +
        (t.k0 == 0 ? std::string("ingen studier tilføjet")
                   : std::to_string(t.k0) + (t.k0 == 1 ? " studie" : " studier") + " tilføjet på " +
                         (t.side == Side::Left ? "venstre" : "højre") + " side") +
        "; justeret estimat " +
        IntervalText(t.adjusted.est, t.adjusted.ciLow, t.adjusted.ciHigh, 4, sep) + " (" + level +
        "-KI); τ² = " + Fixed(t.tau2, 4, sep);
    // The report's trim-and-fill figures are kept only when the method ran; the side becomes a
    // flag that is true for the left.
    out.trimFillFigures = ReportFigures::TrimFill{t.k0, t.side == Side::Left, t.adjusted.est,
                                                  t.adjusted.ciLow, t.adjusted.ciHigh};
  } else {
    out.trimFill = "Trim-and-fill: " + t.notComputed;
  }
  out.failSafe = "Fail-safe N (Rosenthal): " +
                 (b.failSafe.computed() ? Fixed(b.failSafe.n, 0, sep) : b.failSafe.notComputed);
  // Egger figures go to the report only when the test was computed.
  if (b.egger.computed()) out.eggerFigures = ReportFigures::Egger{b.egger.z, b.egger.p};
  // The funnel's size limit counts the observed studies plus the filled ones.
  if (r.studies.size() + t.filled.size() <= kMaxForestStudies) {
    FunnelInput funnel;
    // Each point is a study's g against its standard error, sqrt(var); the third field is false
    // for observed studies and true for filled ones.
    for (const Effect& e : effects) funnel.studies.push_back({e.g, std::sqrt(e.var), false});
    for (const Effect& e : t.filled) funnel.studies.push_back({e.g, std::sqrt(e.var), true});
    // The funnel's centre line is the random-effects estimate when that fit converged, else the
    // fixed-effect one.
    funnel.pooled = r.notConverged.empty() ? r.random.est : r.fixed.est;
    funnel.axisTitle = kForestAxisTitle;
    funnel.separator = sep;
    out.funnel = std::move(funnel);
  }
  return out;
}

SubgroupFigures SubgroupTab(const Table& table, const Analysis& analysis, char sep) {
  SubgroupFigures out;
  const Result& all = analysis.result;
  if (!all.pooled()) {
    out.text = all.notPooled;
    return out;
  }
  const std::vector<std::size_t> rowOf = RowsOfStudies(analysis);
  std::vector<std::string> names;
  bool any = false;
  // Subgroup names follow the studies' order, each taken from the study's own table row.
  for (const std::size_t row : rowOf) {
    names.push_back(table.studies().at(row).subgroup);
    any = any || !names.back().empty();
  }
  if (!any) {
    out.text = "Ingen studier har en undergruppe (kolonnen " + std::string(kSubgroupName) + ").";
    return out;
  }
  const std::vector<Effect> effects = Effects(analysis);
  const Subgroups s = SubgroupAnalysis(effects, names, table.options);
  if (!s.computed()) {
    out.text = s.notComputed;
    return out;
  }
  const std::string level = Percent(table.options.level, sep);
  std::vector<std::vector<std::string>> rows = {
      {"Undergruppe", "k", "Estimat", "SE", level + "-KI", "τ²", "I² (%)"}};
  std::string notes;
  for (const SubgroupFit& g : s.groups) {
    const Estimate& e = g.estimate;
    rows.push_back({g.name, std::to_string(g.k), Fixed(e.est, 4, sep), Fixed(e.se, 4, sep),
                    BoundsText(e.ciLow, e.ciHigh, 4, sep), Fixed(g.tau2, 4, sep),
                    Fixed(g.i2, 2, sep)});
    // Notes from the subgroups collect below the table, one line each, prefixed with the group's
    // name.
    if (!g.note.empty()) notes += "\n" + g.name + ": " + g.note;
  }
  // A blank line separates the table and notes from the tests between subgroups.
  out.text = TextTable(rows) + notes + "\n\n";
  const SubgroupTests& t = s.tests;
  if (t.computed()) {
    // With Knapp–Hartung the moderator test is labelled F, else QM; both report their degrees of
    // freedom and p.
    out.text += "Test mellem undergrupper, fælles τ² (" + Fixed(t.tau2, 4, sep) +
                "): " + (table.options.knappHartung ? "F" : "QM") + "(" + std::to_string(t.qmDf) +
                ") = " + Fixed(t.qm, 3, sep) + "; " + PText(t.qmP, sep) + "\n" +
                "Cochranes test, hver sin τ²: Q(" + std::to_string(t.qBetweenDf) +
                ") = " + Fixed(t.qBetween, 3, sep) + "; " + PText(t.qBetweenP, sep);
  } else {
    out.text += "Test mellem undergrupper: " + t.notComputed;
  }
  // Studies with no subgroup are counted as left out, with singular or plural wording.
  if (s.leftOut > 0) {
    out.text += "\n" + std::to_string(s.leftOut) +
                (s.leftOut == 1 ? " studie uden undergruppe er udeladt."
                                : " studier uden undergruppe er udeladt.");
  }
  // The forest: each subgroup a block of its studies under its name, with
  // its own diamond; all studies' diamond last.
  RowForestInput forest;
  forest.title = "Forest plot efter undergrupper";
  forest.labelHeading = "Studie";
  forest.figuresHeading = "g [95 %-KI]";
  forest.axisTitle = kForestAxisTitle;
  forest.separator = sep;
  for (const SubgroupFit& g : s.groups) {
    PlotRow heading;
    heading.kind = PlotRow::Kind::Heading;
    heading.label = g.name + " (k = " + std::to_string(g.k) + ")";
    forest.rows.push_back(heading);
    // Each group's block lists its studies in table order by scanning all of them; a study whose
    // name matches no group (such as an empty one) is shown in no block.
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] != g.name) continue;
      const StudyResult& st = all.studies[i];
      PlotRow row;
      row.label = analysis.labels.at(i);
      row.est = st.g;
      row.low = st.ciLow;
      row.high = st.ciHigh;
      // Plot weight is 1 / (var + τ² of the group), with τ² taken as 0 when not finite; var 0.04
      // and τ² 0.01 give 20.
      row.weight = 1 / (st.var + (std::isfinite(g.tau2) ? g.tau2 : 0));
      forest.rows.push_back(row);
    }
    PlotRow diamond = Diamond("Samlet, " + g.name, g.estimate);
    // A group without a finite estimate gets a diamond with an empty figures text.
    diamond.figures = std::isfinite(g.estimate.est) ? IntervalText(g.estimate.est, g.estimate.ciLow,
                                                                   g.estimate.ciHigh, 2, sep) +
                                                          " (" + level + ")"
                                                    : std::string();
    forest.rows.push_back(diamond);
  }
  if (all.notConverged.empty()) {
    PlotRow pooled = Diamond("Alle studier", all.random);
    pooled.figures = IntervalText(all.random.est, all.random.ciLow, all.random.ciHigh, 2, sep) +
                     " (" + level + ")";
    forest.rows.push_back(pooled);
  }
  if (t.computed()) {
    forest.note = "Test mellem undergrupper: Q(" + std::to_string(t.qBetweenDf) +
                  ") = " + Fixed(t.qBetween, 2, sep) + "; " + PText(t.qBetweenP, sep);
  }
  // The forest limit counts every row, headings and diamonds included, not only studies.
  if (forest.rows.size() <= kMaxForestStudies) out.forest = std::move(forest);
  return out;
}

// Offers the moderator column by name as soon as any study has a value in it; otherwise the list
// is empty.
std::vector<std::string> ModeratorColumns(const Table& table) {
  for (const Study& s : table.studies()) {
    if (s[Column::Moderator])
      return {std::string(kColumnNames[static_cast<std::size_t>(Column::Moderator)])};
  }
  return {};
}

RegressionFigures RegressionTab(const Table& table, const Analysis& analysis,
                                const std::string& moderator, char sep) {
  RegressionFigures out;
  const Result& all = analysis.result;
  if (!all.pooled()) {
    out.text = all.notPooled;
    return out;
  }
  // An empty name means no moderator is available, and nothing is fitted.
  if (moderator.empty()) {
    out.text = "Ingen studier har en moderator (kolonnen moderator).";
    return out;
  }
  const std::vector<std::size_t> rowOf = RowsOfStudies(analysis);
  std::vector<std::optional<double>> values;
  // Each study's moderator value is read from its table row, empty when that row has none;
  // MetaRegression leaves such studies out.
  for (const std::size_t row : rowOf) values.push_back(table.studies().at(row)[Column::Moderator]);
  const std::vector<Effect> effects = Effects(analysis);
  const Regression m = MetaRegression(effects, values, table.options);
  if (!m.computed()) {
    out.text = "Metaregression på " + moderator + ": " + m.notComputed;
    return out;
  }
  const std::string test = TestName(table.options);
  // Formats one coefficient with its estimate, SE, statistic (t or z) and p.
  const auto coefficient = [&](const char* name, const char* symbol, const Estimate& e) {
    return std::string(name) + ": " + symbol + " = " + Fixed(e.est, 4, sep) + " (SE " +
           Fixed(e.se, 4, sep) + "; " + test + " = " + Fixed(e.z, 3, sep) + "; " + PText(e.p, sep) +
           ")";
  };
  // The omnibus test is F(1, k − 2) under Knapp–Hartung, else QM(1); an R² that is not finite
  // prints as "kan ikke beregnes".
  out.text = "Metaregression på " + moderator + ", k = " + std::to_string(m.k) + ":\n" +
             coefficient("Skæring", "b0", m.intercept) + "\n" +
             coefficient("Hældning", "b1", m.slope) + "\n" +
             (table.options.knappHartung ? "F(1, " + std::to_string(m.k - 2) + ")" : "QM(1)") +
             " = " + Fixed(m.qm, 3, sep) + "; " + PText(m.qmP, sep) + "\n" + "QE(" +
             std::to_string(m.qeDf) + ") = " + Fixed(m.qe, 3, sep) + "; " + PText(m.qeP, sep) +
             "\n" + "Residual τ² = " + Fixed(m.tau2, 4, sep) + "; R² = " +
             (std::isfinite(m.r2) ? Fixed(m.r2, 2, sep) + " %" : std::string("kan ikke beregnes"));
  if (m.leftOut > 0) {
    out.text += "\n" + std::to_string(m.leftOut) +
                (m.leftOut == 1 ? " studie uden moderatorværdi er udeladt."
                                : " studier uden moderatorværdi er udeladt.");
  }
  BubbleInput bubble;
  bubble.moderator = moderator;
  // Upright beside a plot a few hundred pixels tall: the short name.
  bubble.axisTitle = "Hedges' g";
  bubble.separator = sep;
  // The bounds start at +∞ and −∞ so that the first moderator value sets both.
  double low = std::numeric_limits<double>::infinity(), high = -low;
  for (std::size_t i = 0; i < effects.size(); ++i) {
    if (!values[i]) continue;
    // Bubble size weight is 1 / (var + residual τ²); studies without a moderator value are
    // skipped, as in the fit.
    bubble.points.push_back({*values[i], effects[i].g, 1 / (effects[i].var + m.tau2)});
    low = std::min(low, *values[i]);
    high = std::max(high, *values[i]);
  }
  constexpr int kSteps = 40;
  // The fitted line has 41 points from the lowest to the highest moderator value; with no values,
  // or all equal, `high > low` fails and no line is drawn.
  for (int i = 0; i <= kSteps && high > low; ++i) {
    const double x = low + (high - low) * i / kSteps;
    const LinePoint p = m.Line(x);
    bubble.fit.push_back({x, p.fit, p.ciLow, p.ciHigh});
  }
  // The bubble plot is kept only for at most kMaxForestStudies points.
  if (bubble.points.size() <= kMaxForestStudies) out.bubble = std::move(bubble);
  return out;
}

ReportFigures ReportFrom(const Table& table, const Analysis& analysis, const BiasFigures* bias) {
  ReportFigures f;
  const Result& r = analysis.result;
  // Not pooled or not converged returns default figures, so the report has nothing from the
  // random-effects model.
  if (!r.pooled() || !r.notConverged.empty()) return f;
  f.k = r.studies.size();
  f.estimator = std::string(EstimatorName(table.options.method));
  f.knappHartung = table.options.knappHartung;
  // Level is stored in percent: 0.95 becomes 95.
  f.level = 100 * table.options.level;
  f.est = r.random.est;
  f.ciLow = r.random.ciLow;
  f.ciHigh = r.random.ciHigh;
  f.p = r.random.p;
  // A prediction interval is reported only with more than one study.
  if (f.k > 1) f.prediction = std::pair(r.piLow, r.piHigh);
  f.q = r.q;
  f.qDf = r.qDf;
  f.qP = r.qP;
  f.tau2 = r.tau2;
  f.i2 = r.i2;
  if (r.intervals.computed()) {
    f.tau2Interval = std::pair(r.intervals.tau2Low, r.intervals.tau2High);
    f.i2Interval = std::pair(r.intervals.i2Low, r.intervals.i2High);
  }
  // A null `bias` means the bias tab was not computed, and its figures stay empty.
  if (bias) {
    f.egger = bias->eggerFigures;
    f.trimFill = bias->trimFillFigures;
  }
  return f;
}

}  // namespace meta
