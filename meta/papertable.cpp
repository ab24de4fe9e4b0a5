// SPDX-License-Identifier: GPL-3.0-or-later
#include "meta/papertable.h"

#include "effect/text.h"
#include "meta/forest.h"
#include "meta/table.h"

namespace meta {
namespace {

std::string Fixed(double value, int decimals, char separator) {
  return effect::Fixed(value, decimals, separator);
}

// The interval column's heading is the level as LevelText writes it with the separator, followed
// by "-KI".
std::string IntervalHeading(const Result& result, char separator) {
  return LevelText(result.options.level, separator) + "-KI";
}

// The fixed model is named by its word alone; the random-effects model adds MethodName of the
// options' method in parentheses, which depends on whether Knapp-Hartung is chosen.
std::string ModelName(bool fixed, const Result& result, bool knappHartung,
                      const PaperWords& words) {
  return fixed ? std::string(words.fixedModel)
               : std::string(words.randomModel) + " (" +
                     MethodName(result.options.method, knappHartung) + ")";
}

}  // namespace

const PaperWords& DanishWords() {
  static const PaperWords words{
      "Tabel 1. Studiernes effekter og den samlede effekt (Hedges' g)",
      "Studie",
      "Vægt (%)",
      "Samlet",
      "fast effekt",
      "tilfældige effekter",
      "Model",
      "Prædiktionsinterval",
      "Note. KI = konfidensinterval. ",
  };
  return words;
}

rtl::TextTable PooledTable(const Result& r, bool knappHartung, char sep, const PaperWords& words) {
  rtl::TextTable table;
  // An unpooled result gives a table with no header and no rows, only the reason as its note.
  if (!r.pooled()) {
    table.note = r.notPooled;
    return table;
  }
  // Only the random-effects row can use t: with Knapp-Hartung and qDf 9 its test reads "t(9) = …",
  // while the fixed row is always written with "z".
  const std::string statistic = knappHartung ? "t(" + std::to_string(r.qDf) + ")" : "z";
  table.header = {words.model, "g", IntervalHeading(r, sep), "SE", "z / t", "p"};
  const auto row = [&](bool fixed, const Estimate& e, const std::string& test) {
    // The column names p; below 0.001 it is written as a bound, as PText does.
    const std::string p = e.p < 0.001 ? "< " + Fixed(0.001, 3, sep) : Fixed(e.p, 3, sep);
    table.rows.push_back({ModelName(fixed, r, knappHartung, words), Fixed(e.est, 2, sep),
                          BoundsText(e.ciLow, e.ciHigh, 2, sep), Fixed(e.se, 3, sep),
                          test + " = " + Fixed(e.z, 2, sep), p});
  };
  row(true, r.fixed, "z");
  // When REML did not converge, only the fixed row is shown, with no prediction row, and the
  // reason goes before the heterogeneity text in the note.
  if (r.notConverged.empty()) {
    row(false, r.random, statistic);
    // The prediction row fills only the interval column.
    table.rows.push_back({words.prediction, "", BoundsText(r.piLow, r.piHigh, 2, sep), "", "", ""});
    table.note = HeterogeneityText(r, sep);
  } else {
    table.note = r.notConverged + " " + HeterogeneityText(r, sep);
  }
  return table;
}

rtl::TextTable ApaTable(const std::vector<std::string>& labels, const Result& r, bool knappHartung,
                        char sep, const PaperWords& words) {
  rtl::TextTable table;
  table.caption = words.apaCaption;
  table.header = {words.study, "g", IntervalHeading(r, sep), words.weight};
  // The model is chosen as the forest plot chooses it: fixed weights and the fixed estimate when
  // notConverged holds a reason, random otherwise.
  const bool fixed = !r.notConverged.empty();
  for (std::size_t i = 0; i < r.studies.size(); ++i) {
    const StudyResult& s = r.studies[i];
    // A study with no label, because labels is shorter than the studies, gets an empty first cell.
    table.rows.push_back({i < labels.size() ? labels[i] : std::string(), Fixed(s.g, 2, sep),
                          BoundsText(s.ciLow, s.ciHigh, 2, sep),
                          Fixed(fixed ? s.weightFixed : s.weightRandom, 1, sep)});
  }
  // The per-study rows stay even when nothing is pooled; only the pooled line is left out.
  if (!r.pooled()) {
    table.note = r.notPooled;
    return table;
  }
  const Estimate& e = fixed ? r.fixed : r.random;
  table.rows.push_back({std::string(words.pooled) + ", " + ModelName(fixed, r, knappHartung, words),
                        Fixed(e.est, 2, sep), BoundsText(e.ciLow, e.ciHigh, 2, sep),
                        Fixed(100, 1, sep)});
  table.note = words.apaNote + HeterogeneityText(r, sep);
  return table;
}

}  // namespace meta
