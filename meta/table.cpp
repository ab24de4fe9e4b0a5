// SPDX-License-Identifier: GPL-3.0-or-later
#include "meta/table.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "effect/text.h"
#include "meta/csv.h"
#include "platform/convert.h"
#include "platform/exceptions.h"

namespace meta {

// Cell 0 is the label and the subgroup and source cells lie past the value columns, so any other
// cell is a value column whose header name sits at index cell - 1.
std::string CellHeading(std::size_t cell) {
  if (cell == kLabelCell) return "Studie";
  if (cell == kSubgroupCell) return std::string(kSubgroupName);
  if (cell == kSourceCell) return std::string(kSourceName);
  return std::string(kColumnNames.at(cell - 1));
}

// One pass over the rows marks each value column that some row uses and decides whether the source
// cell is needed. Once one row has a source text or gives more than one complete kind under the
// rules, CompleteKinds is no longer called for the rows after it. With no rows the result is the
// label, the first kFirstColumns value cells and the subgroup.
std::vector<std::size_t> ShownCells(std::span<const Study> studies, const convert::Options& rules) {
  std::array<bool, kColumnCount> used{};
  bool source = false;
  for (const Study& s : studies) {
    for (std::size_t i = 0; i < kColumnCount; ++i) used[i] = used[i] || s.values[i].has_value();
    // A text that could not be read as a number counts as use, so its column stays visible and the
    // user can mend it.
    for (const Unread& u : s.unread) used[static_cast<std::size_t>(u.column)] = true;
    if (!source) {
      source = !s.source.empty() || convert::CompleteKinds(RowOf(s), rules).size() > 1;
    }
  }
  // Order of the result: label, then source when needed, then value cells in Column order, then
  // subgroup last.
  std::vector<std::size_t> cells = {kLabelCell};
  if (source) cells.push_back(kSourceCell);
  for (std::size_t i = 0; i < kColumnCount; ++i) {
    // Value cells are numbered 1 + column index, the same numbering that CellText and SetCell undo
    // with cell - 1.
    if (i < kFirstColumns || used[i]) cells.push_back(1 + i);
  }
  cells.push_back(kSubgroupCell);
  return cells;
}

namespace {

// One row is named by its 1-based number (index 2 gives "række 3"), several rows only by their
// count.
std::string Rows(const std::vector<std::size_t>& rows) {
  if (rows.size() == 1) return "række " + std::to_string(rows.front() + 1);
  return std::to_string(rows.size()) + " rækker";
}

}  // namespace

// Copies all rows and the current state number before the change, so Remember must run before the
// rows are touched. Past kHistorySteps the oldest step is dropped, and redo is emptied because it
// no longer follows from the new rows. The new state comes from lastState_, which only grows, so a
// number is never reused. Example: saved at 3, undo to 2, then a new edit gets 4, not 3, and
// modified() stays true.
void Table::Remember(std::string what) {
  undo_.push_back({studies_, state_, std::move(what)});
  if (undo_.size() > kHistorySteps) undo_.erase(undo_.begin());
  redo_.clear();
  state_ = ++lastState_;
}

// The current rows and state go to the redo list under the same description before the snapshot is
// restored. Its state number comes back with it, so undoing to the saved rows makes modified()
// false again.
bool Table::Undo() {
  if (undo_.empty()) return false;
  Step step = std::move(undo_.back());
  undo_.pop_back();
  redo_.push_back({std::move(studies_), state_, step.what});
  studies_ = std::move(step.studies);
  state_ = step.state;
  return true;
}

// The mirror of Undo: the current rows go to the undo list and the redo snapshot, with its state
// number, is restored.
bool Table::Redo() {
  if (redo_.empty()) return false;
  Step step = std::move(redo_.back());
  redo_.pop_back();
  undo_.push_back({std::move(studies_), state_, step.what});
  studies_ = std::move(step.studies);
  state_ = step.state;
  return true;
}

std::string Table::UndoText() const { return undo_.empty() ? std::string() : undo_.back().what; }
std::string Table::RedoText() const { return redo_.empty() ? std::string() : redo_.back().what; }

// An empty list records no step. The single-row description uses studies_.size() + 1, counted
// before the push, which is the new row's 1-based number.
void Table::Append(std::vector<Study> studies) {
  if (studies.empty()) return;
  Remember(studies.size() == 1 ? "tilføj række " + std::to_string(studies_.size() + 1)
                               : "tilføj " + std::to_string(studies.size()) + " rækker");
  for (Study& s : studies) studies_.push_back(std::move(s));
}

void Table::Remove(std::size_t row) { Remove(std::vector<std::size_t>{row}); }

// Example with 5 rows and {4, 1, 1, 9}: sorting and dropping repeats gives {1, 4, 9}, and 9 is cut
// from the top. The result {1, 4} is named "fjern 2 rækker".
void Table::Remove(std::vector<std::size_t> rows) {
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  while (!rows.empty() && rows.back() >= studies_.size()) rows.pop_back();
  // Nothing valid left to remove means no undo step and an unchanged modified state.
  if (rows.empty()) return;
  Remember("fjern " + Rows(rows));
  // Erasing from the highest index down keeps the lower indexes pointing at the same rows; erasing
  // 1 first would shift row 4 to 3.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    studies_.erase(studies_.begin() + static_cast<std::ptrdiff_t>(*it));
  }
}

// A negative `by` swaps the row with the one above, a positive one with the one below; a refused
// move records no step.
bool Table::Move(std::size_t row, int by) {
  if (row >= studies_.size()) return false;
  if (by < 0 && row == 0) return false;
  if (by > 0 && row + 1 >= studies_.size()) return false;
  Remember("flyt række " + std::to_string(row + 1));
  std::swap(studies_[row], studies_[by < 0 ? row - 1 : row + 1]);
  return true;
}

// Clearing an empty table records no step, so it neither marks the table modified nor fills the
// history.
void Table::Clear() {
  if (studies_.empty()) return;
  Remember("tøm tabellen");
  studies_.clear();
}

// Always records a step, even when the new rows equal the old, so opening a file can always be
// undone.
void Table::Replace(std::vector<Study> studies) {
  Remember("åbn fil");
  studies_ = std::move(studies);
}

// `row` is 0-based and shown 1-based.
std::string AddedText(const std::string& label, std::size_t row) {
  return "»" + label + "« er tilføjet som række " + std::to_string(row + 1) + ". Ctrl+Z fortryder.";
}

std::string DoneText(const std::string& what) { return "Udført: " + what + ". Ctrl+Z fortryder."; }
std::string UndoneText(const std::string& what) { return "Fortrudt: " + what + "."; }
std::string RedoneText(const std::string& what) { return "Gentaget: " + what + "."; }

// For a value column the unread text from the file wins over the number, so the user sees exactly
// what could not be read.
std::string Table::CellText(std::size_t row, std::size_t cell, char separator) const {
  const Study& s = studies_.at(row);
  if (cell == kLabelCell) return s.label;
  if (cell == kSubgroupCell) return s.subgroup;
  if (cell == kSourceCell) return s.source;
  if (const Unread* unread = s.UnreadIn(static_cast<Column>(cell - 1))) return unread->text;
  const auto& value = s.values.at(cell - 1);
  return value ? NumberText(*value, separator) : std::string();
}

// Returns a message only when a value cell's text is no number; every other outcome is
// std::nullopt, whether or not something changed.
std::optional<std::string> Table::SetCell(std::size_t row, std::size_t cell, std::string_view text,
                                          char separator) {
  const std::string what = "ret række " + std::to_string(row + 1);
  if (cell == kLabelCell) {
    const Study& s = studies_.at(row);
    // An identical text with no read problem records no step, so entering and leaving a cell does
    // not mark the table modified.
    if (s.label == text && s.readProblem.empty()) return std::nullopt;
    Remember(what);
    studies_[row].label = std::string(text);
    studies_[row].readProblem.clear();
    return std::nullopt;
  }
  if (cell == kSubgroupCell) {
    const Study& s = studies_.at(row);
    if (s.subgroup == text && s.readProblem.empty()) return std::nullopt;
    Remember(what);
    studies_[row].subgroup = std::string(text);
    studies_[row].readProblem.clear();
    return std::nullopt;
  }
  if (cell == kSourceCell) {
    const Study& s = studies_.at(row);
    if (s.source == text && s.readProblem.empty()) return std::nullopt;
    Remember(what);
    studies_[row].source = std::string(text);
    studies_[row].readProblem.clear();
    return std::nullopt;
  }
  // Label, subgroup and source are handled above; any other cell past the value columns is
  // rejected here.
  if (cell - 1 >= kColumnCount) throw std::out_of_range("meta::Table::SetCell");
  std::optional<double> parsed;
  // Only spaces and tabs count as blank; a blank text leaves `parsed` empty, which clears the
  // value.
  const bool blank = text.find_first_not_of(" \t") == std::string_view::npos;
  if (!blank) {
    try {
      parsed = rtl::StrToFloat(text, separator);
    } catch (const rtl::EConvertError&) {
      // Returning before Remember leaves both the cell and the history as they were.
      return CellHeading(cell) + ": " + NotANumber(text, separator);
    }
  }
  const auto column = static_cast<Column>(cell - 1);
  const Study& s = studies_.at(row);
  // Two empty optionals compare equal, so clearing an already empty cell that has no unread text
  // and no read problem is no step.
  if (parsed == s.values[cell - 1] && s.UnreadIn(column) == nullptr && s.readProblem.empty())
    return std::nullopt;
  Remember(what);
  Study& changed = studies_[row];
  changed.values[cell - 1] = parsed;
  // Dropping the column's unread text lets CellText show the new number, and lets ShownCells hide
  // the column when no row uses it any more.
  std::erase_if(changed.unread, [column](const Unread& u) { return u.column == column; });
  changed.readProblem.clear();
  return std::nullopt;
}

// Each row is read by EffectOf under `rules`. A good row gets the index its effect takes in
// `effects`, which is its place in result.studies, and its label goes to `labels` in the same
// order. A bad row gets a problem text and, when known, the cell to mark.
Analysis Table::Analyse() const {
  Analysis a;
  a.rows.resize(studies_.size());
  std::vector<Effect> effects;
  for (std::size_t i = 0; i < studies_.size(); ++i) {
    const Outcome o = EffectOf(studies_[i], rules);
    if (o.effect) {
      a.rows[i].study = effects.size();
      a.rows[i].kind = o.kind;
      a.rows[i].rule = o.rule;
      a.rows[i].note = o.note;
      effects.push_back(*o.effect);
      a.labels.push_back(LabelOf(studies_[i], i));
    } else {
      a.rows[i].problem = RowProblemText(studies_[i], i, o.problem);
      if (o.problem.column) a.rows[i].problemCell = 1 + static_cast<std::size_t>(*o.problem.column);
      // Checked after the column, so a fault in the source wins the problemCell.
      if (o.problem.inSource) a.rows[i].problemCell = kSourceCell;
    }
  }
  // Only rows that gave an effect are pooled, with the table's options.
  a.result = Pool(effects, options);
  return a;
}

ForestInput Table::Forest(const Analysis& analysis, char separator) const {
  // The input holds a pointer to analysis.result, so `analysis` must outlive the returned value.
  return {analysis.labels, &analysis.result, options.method, options.knappHartung, separator};
}

// The indexes follow kComputedHeadings: 0 g, 1 variance, 2 interval, 3 and 4 weights, 5 Kilde, 6
// Bemærkning. A row past the analysis gets all empty texts.
std::array<std::string, kComputedCount> ComputedTexts(const Analysis& a, std::size_t row,
                                                      char sep) {
  std::array<std::string, kComputedCount> texts;
  if (row >= a.rows.size()) return texts;
  const RowAnalysis& r = a.rows[row];
  if (!r.study) {
    // A bad row shows only why it gives no effect, in the last column.
    texts[6] = r.problem;
    return texts;
  }
  texts[kKildeComputed] = r.rule;
  texts[6] = r.note;
  const StudyResult& s = a.result.studies[*r.study];
  texts[0] = effect::Fixed(s.g, 3, sep);
  texts[1] = effect::Fixed(s.var, 4, sep);
  texts[2] = BoundsText(s.ciLow, s.ciHigh, 3, sep);
  // Weights are shown only when the result was pooled, and the random-effects weight only when
  // that model converged, matching the forest plot's choice in SummaryLines.
  if (a.result.pooled()) {
    texts[3] = effect::Fixed(s.weightFixed, 1, sep) + " %";
    if (a.result.notConverged.empty()) texts[4] = effect::Fixed(s.weightRandom, 1, sep) + " %";
  }
  return texts;
}

// Sizes must be known whole numbers of at least 1 (for two groups, both of them). Two groups are
// stored as d, n1 and n2 for EffectOf to convert. One group is stored directly as yi and vi.
// Example: nA = 10 gives J on 9 degrees of freedom and vi = 1/10 + g²/20.
FromDetails StudyFromDetails(const effect::Inputs& in, int logNumber) {
  FromDetails out;
  Study s;
  s.label = "Nr. " + std::to_string(logNumber);
  const auto whole = [](double n) { return n >= 1 && n == std::floor(n); };
  if (!in.sizesKnown || !whole(in.nA) ||
      (in.design == effect::Design::TwoGroups && !whole(in.nB))) {
    out.problem = "Beregningen kan ikke føjes til metaanalysen: den kræver antal observationer.";
    return out;
  }
  if (in.design == effect::Design::TwoGroups) {
    s[Column::D] = in.d;
    s[Column::N1] = in.nA;
    s[Column::N2] = in.nB;
  } else {
    // One group against 0: g with J on n - 1 degrees of freedom and the
    // variance 1/n + g^2 / (2n).
    const auto j = effect::HedgesJ(in.nA - 1);
    // An empty HedgesJ result becomes a problem text, with no study.
    if (!j) {
      out.problem = "Beregningen kan ikke føjes til metaanalysen: Hedges' g kan ikke beregnes.";
      return out;
    }
    const double g = *j * in.d;
    s[Column::Yi] = g;
    s[Column::Vi] = 1 / in.nA + g * g / (2 * in.nA);
  }
  // The study is checked by EffectOf with its default rules, so it is returned only when that
  // reading gives an effect.
  const Outcome o = EffectOf(s);
  if (!o.effect) {
    out.problem = "Beregningen kan ikke føjes til metaanalysen: " + o.problem.message + ".";
    return out;
  }
  out.study = std::move(s);
  return out;
}

std::string LevelText(double level, char separator) { return effect::LevelText(level, separator); }

// An unpooled result gives its single reason line. Otherwise there are lines for the count, the
// fixed effect, either the random effect with its prediction interval or the non-convergence
// message, heterogeneity, and the forest plot's weighting.
std::vector<std::string> SummaryLines(const Result& r, Method method, bool knappHartung, char sep) {
  if (!r.pooled()) return {r.notPooled};
  const auto fixed = [sep](double v, int decimals) { return effect::Fixed(v, decimals, sep); };
  std::vector<std::string> lines;
  lines.push_back(std::to_string(r.studies.size()) + " studier.");
  lines.push_back(
      "Fast effekt: g = " + IntervalText(r.fixed.est, r.fixed.ciLow, r.fixed.ciHigh, 2, sep) +
      "; SE = " + fixed(r.fixed.se, 3) + "; z = " + fixed(r.fixed.z, 2) + "; " +
      PText(r.fixed.p, sep));
  if (!r.notConverged.empty()) {
    lines.push_back(r.notConverged);
  } else {
    // Under Knapp–Hartung the statistic is a t with qDf degrees of freedom, otherwise a z.
    lines.push_back("Tilfældige effekter (" + MethodName(method, knappHartung) + "): g = " +
                    IntervalText(r.random.est, r.random.ciLow, r.random.ciHigh, 2, sep) +
                    "; SE = " + fixed(r.random.se, 3) + "; " +
                    (knappHartung ? "t(" + std::to_string(r.qDf) + ")" : std::string("z")) + " = " +
                    fixed(r.random.z, 2) + "; " + PText(r.random.p, sep));
    lines.push_back(LevelText(r.options.level, sep) +
                    "-prædiktionsinterval: " + BoundsText(r.piLow, r.piHigh, 2, sep));
  }
  lines.push_back(HeterogeneityText(r, sep));
  // The same choice as the forest plot's squares and weights.
  lines.push_back(r.notConverged.empty() ? "Forest plot vægter efter tilfældige effekter (" +
                                               MethodName(method, knappHartung) + ")."
                                         : std::string("Forest plot vægter efter fast effekt."));
  return lines;
}

}  // namespace meta
