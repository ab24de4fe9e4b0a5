// SPDX-License-Identifier: GPL-3.0-or-later
#include "meta/table.h"

#include <cmath>
#include <utility>

#include "effect/text.h"
#include "meta/csv.h"
#include "platform/convert.h"
#include "platform/exceptions.h"

namespace meta {

std::string CellHeading(std::size_t cell) {
  return cell == kLabelCell ? "Studie" : std::string(kColumnNames[cell - 1]);
}

void Table::Append(std::vector<Study> studies) {
  if (studies.empty()) return;
  for (Study& s : studies) studies_.push_back(std::move(s));
  modified_ = true;
}

void Table::Remove(std::size_t row) {
  if (row >= studies_.size()) return;
  studies_.erase(studies_.begin() + static_cast<std::ptrdiff_t>(row));
  modified_ = true;
}

bool Table::Move(std::size_t row, int by) {
  if (row >= studies_.size()) return false;
  if (by < 0 && row == 0) return false;
  if (by > 0 && row + 1 >= studies_.size()) return false;
  std::swap(studies_[row], studies_[by < 0 ? row - 1 : row + 1]);
  modified_ = true;
  return true;
}

void Table::Clear() {
  modified_ = modified_ || !studies_.empty();
  studies_.clear();
}

std::string Table::CellText(std::size_t row, std::size_t cell, char separator) const {
  const Study& s = studies_.at(row);
  if (cell == kLabelCell) return s.label;
  if (const Unread* unread = s.UnreadIn(static_cast<Column>(cell - 1))) return unread->text;
  const auto& value = s.values.at(cell - 1);
  return value ? NumberText(*value, separator) : std::string();
}

std::optional<std::string> Table::SetCell(std::size_t row, std::size_t cell, std::string_view text,
                                          char separator) {
  Study& s = studies_.at(row);
  if (cell == kLabelCell) {
    if (s.label != text || !s.readProblem.empty()) modified_ = true;
    s.label = std::string(text);
    s.readProblem.clear();
    return std::nullopt;
  }
  auto& value = s.values.at(cell - 1);
  std::optional<double> parsed;
  const bool blank = text.find_first_not_of(" \t") == std::string_view::npos;
  if (!blank) {
    try {
      parsed = rtl::StrToFloat(text, separator);
    } catch (const rtl::EConvertError&) {
      return CellHeading(cell) + ": " + NotANumber(text, separator);
    }
  }
  const auto column = static_cast<Column>(cell - 1);
  const bool wasUnread = s.UnreadIn(column) != nullptr;
  if (parsed != value || wasUnread || !s.readProblem.empty()) modified_ = true;
  value = parsed;
  std::erase_if(s.unread, [column](const Unread& u) { return u.column == column; });
  s.readProblem.clear();
  return std::nullopt;
}

Analysis Table::Analyse() const {
  Analysis a;
  a.rows.resize(studies_.size());
  std::vector<Effect> effects;
  for (std::size_t i = 0; i < studies_.size(); ++i) {
    const Outcome o = EffectOf(studies_[i]);
    if (o.effect) {
      a.rows[i].study = effects.size();
      effects.push_back(*o.effect);
      a.labels.push_back(LabelOf(studies_[i], i));
    } else {
      a.rows[i].problem = RowProblemText(studies_[i], i, o.problem);
      if (o.problem.column) a.rows[i].problemCell = 1 + static_cast<std::size_t>(*o.problem.column);
    }
  }
  a.result = Pool(effects, options);
  return a;
}

ForestInput Table::Forest(const Analysis& analysis, char separator) const {
  return {analysis.labels, &analysis.result, options.method, options.knappHartung, separator};
}

std::array<std::string, kComputedCount> ComputedTexts(const Analysis& a, std::size_t row,
                                                      char sep) {
  std::array<std::string, kComputedCount> texts;
  if (row >= a.rows.size()) return texts;
  const RowAnalysis& r = a.rows[row];
  if (!r.study) {
    texts[5] = r.problem;
    return texts;
  }
  const StudyResult& s = a.result.studies[*r.study];
  texts[0] = effect::Fixed(s.g, 3, sep);
  texts[1] = effect::Fixed(s.var, 4, sep);
  texts[2] = BoundsText(s.ciLow, s.ciHigh, 3, sep);
  if (a.result.pooled()) {
    texts[3] = effect::Fixed(s.weightFixed, 1, sep) + " %";
    if (a.result.notConverged.empty()) texts[4] = effect::Fixed(s.weightRandom, 1, sep) + " %";
  }
  return texts;
}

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
    if (!j) {
      out.problem = "Beregningen kan ikke føjes til metaanalysen: Hedges' g kan ikke beregnes.";
      return out;
    }
    const double g = *j * in.d;
    s[Column::Yi] = g;
    s[Column::Vi] = 1 / in.nA + g * g / (2 * in.nA);
  }
  const Outcome o = EffectOf(s);
  if (!o.effect) {
    out.problem = "Beregningen kan ikke føjes til metaanalysen: " + o.problem.message + ".";
    return out;
  }
  out.study = std::move(s);
  return out;
}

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
    lines.push_back("Tilfældige effekter (" + MethodName(method, knappHartung) + "): g = " +
                    IntervalText(r.random.est, r.random.ciLow, r.random.ciHigh, 2, sep) +
                    "; SE = " + fixed(r.random.se, 3) + "; " +
                    (knappHartung ? "t(" + std::to_string(r.qDf) + ")" : std::string("z")) + " = " +
                    fixed(r.random.z, 2) + "; " + PText(r.random.p, sep));
    lines.push_back("95 %-prædiktionsinterval: " + BoundsText(r.piLow, r.piHigh, 2, sep));
  }
  lines.push_back(HeterogeneityText(r, sep));
  return lines;
}

}  // namespace meta
