// SPDX-License-Identifier: GPL-3.0-or-later
#include "meta/study.h"

#include <algorithm>
#include <boost/math/distributions/normal.hpp>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "effect/boost_math.h"
#include "effect/effect.h"
#include "effect/text.h"

namespace meta {
namespace {

std::string Name(Column c) { return std::string(kColumnNames[static_cast<std::size_t>(c)]); }

// True only when every listed column has a value.
bool Has(const Study& s, std::initializer_list<Column> columns) {
  for (const Column c : columns) {
    if (!s[c]) return false;
  }
  return true;
}

Outcome Fails(std::optional<Column> column, std::string message) {
  Outcome out;
  out.problem = {column, std::move(message)};
  return out;
}

Outcome Found(Effect effect) {
  Outcome out;
  out.effect = effect;
  return out;
}

// A group size: a whole number from `least` (2 where the group is given by
// its mean and SD, which needs two observations) to kMaxGroupSize.
std::optional<Problem> CheckSize(const Study& s, Column c, double least) {
  const double n = *s[c];
  // A fractional size such as 12.5 is rejected before the range checks.
  if (n != std::floor(n)) return Problem{c, Name(c) + " skal være et helt tal"};
  if (n < least) {
    if (least == 1) return Problem{c, Name(c) + " skal være mindst 1"};
    return Problem{c, Name(c) +
                          " skal være mindst 2, når gruppen er givet ved middelværdi og "
                          "standardafvigelse: en standardafvigelse kræver mindst 2 observationer"};
  }
  if (n > kMaxGroupSize) return Problem{c, Name(c) + " må højst være 10⁹ (en milliard)"};
  return std::nullopt;
}

// The sizes of two groups, with at least two degrees of freedom so that
// Hedges' J is defined and positive.
std::optional<Problem> CheckSizes(const Study& s, double least) {
  if (auto p = CheckSize(s, Column::N1, least)) return p;
  if (auto p = CheckSize(s, Column::N2, least)) return p;
  // n1 + n2 of at least 4 leaves at least 2 degrees of freedom for Hedges' J.
  if (*s[Column::N1] + *s[Column::N2] < 4) {
    return Problem{Column::N2, "n1 + n2 skal være mindst 4"};
  }
  return std::nullopt;
}

// The column an effect was found from, for a message about it.
Column SourceOf(Given given) {
  switch (given) {
    case Given::Means:
      return Column::M1;
    case Given::TValue:
      return Column::T;
    case Given::G:
      return Column::G;
    // Every other kind (D and direct figures) blames the d column.
    default:
      return Column::D;
  }
}

// g and its variance by TwoGroupG, with the column to blame when they
// cannot be computed.
Outcome FromD(const Study& s, double d, Given given, bool alreadyG) {
  const double n1 = *s[Column::N1];
  const double n2 = *s[Column::N2];
  // J is checked only when d still needs correcting; a g given as such is used as it is.
  if (!alreadyG && !effect::HedgesJ(n1 + n2 - 2)) {
    return Fails(Column::N2, "Hedges' J kan ikke beregnes for disse antal");
  }
  const auto found = TwoGroupG(d, n1, n2, alreadyG);
  if (!found) {
    const Column c = SourceOf(given);
    return Fails(c, given == Given::Means ? "forskellen mellem m1 og m2 er for stor i forhold til "
                                            "standardafvigelserne til at regne med"
                                          : Name(c) + " er for stor til at regne med");
  }
  return Found(Effect{found->g, found->var, given});
}

// Lowers ASCII letters only; other bytes, including UTF-8, pass through unchanged.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool SameName(std::string_view a, std::string_view b) { return Lower(a) == Lower(b); }

// The shortest text that reads back as the number, with a point.
std::string ShortestText(double value) {
  // Tries 15, 16 and 17 significant digits and stops at the first that reads back exactly; 17
  // always does for a double, so 0.1 stops at "0.1".
  char buffer[32];
  for (int digits = 15; digits <= 17; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    if (std::strtod(buffer, nullptr) == value) break;
  }
  return buffer;
}

// Three decimals with a comma, for the messages that compare two values of g.
std::string Decimals(double value) { return effect::Fixed(value, 3, ','); }

std::optional<convert::Kind> KindNamedAnyCase(std::string_view name) {
  for (const convert::Kind k : convert::kKinds) {
    if (SameName(convert::NameOf(k), name)) return k;
  }
  return std::nullopt;
}

std::string KindNames() {
  std::string out;
  for (const convert::Kind k : convert::kKinds) {
    if (!out.empty()) out += ", ";
    out += convert::NameOf(k);
  }
  return out;
}

// "t, n1, n2".
std::string ColumnsText(convert::Kind kind) {
  std::string columns;
  for (const std::string_view c : convert::ColumnsOf(kind)) {
    if (!columns.empty()) columns += ", ";
    columns += c;
  }
  return columns;
}

// "t (t, n1, n2)".
std::string KindText(convert::Kind kind) {
  return std::string(convert::NameOf(kind)) + " (" + ColumnsText(kind) + ")";
}

Given GivenOf(convert::Kind kind) {
  using convert::Kind;
  switch (kind) {
    case Kind::Means:
    case Kind::Smdh:
    case Kind::MedianIqr:
      return Given::Means;
    case Kind::T:
    case Kind::F:
    case Kind::P:
    case Kind::MdCi:
    case Kind::MdSe:
      return Given::TValue;
    case Kind::G:
      return Given::G;
    case Kind::D:
      return Given::D;
    default:
      return Given::Direct;
  }
}

// The cell to mark where `kind` contradicts the chosen one: its first column
// that the chosen kind does not use.
std::optional<Column> MarkOf(convert::Kind kind, convert::Kind chosen) {
  const auto used = convert::ColumnsOf(chosen);
  for (const std::string_view c : convert::ColumnsOf(kind)) {
    if (std::find(used.begin(), used.end(), c) == used.end()) return ColumnNamed(c);
  }
  return std::nullopt;
}

// A row that completes no kind: the first kind of which it has a figure of
// its own (not only sizes) names the column it lacks; with none, what the
// table's usual kinds need.
Outcome Missing(const Study& s, const convert::Row& row) {
  for (const convert::Kind k : convert::kKinds) {
    if (k == convert::Kind::YiVi || k == convert::Kind::Smdh) continue;
    const auto columns = convert::ColumnsOf(k);
    bool own = false;
    for (const std::string_view c : columns) {
      if (c != "n1" && c != "n2" && c != "n" && row.contains(c)) own = true;
    }
    if (!own) continue;
    for (const std::string_view c : columns) {
      if (!row.contains(c)) {
        return Fails(ColumnNamed(c), std::string(convert::NameOf(k)) + " kræver også " +
                                         std::string(c) + " (kolonnerne " + ColumnsText(k) + ")");
      }
    }
  }
  // With no kind started, a lone vi or a lone yi gets its own message before the general one.
  if (s[Column::Vi]) return Fails(Column::Vi, "vi kræver yi eller g");
  if (s[Column::Yi]) return Fails(Column::Vi, "yi kræver også vi");
  return Fails(std::nullopt,
               "studiet mangler tal: angiv m1, sd1, n1, m2, sd2 og n2; t, n1 og n2; d eller g "
               "med n1 og n2; eller yi og vi");
}

}  // namespace

// Takes the first route that applies: read problems, then non-finite values, then vi with yi or g,
// then full means and SDs, then t, g or d with both sizes.
Outcome BasicEffectOf(const Study& s) {
  if (!s.readProblem.empty()) return Fails(std::nullopt, s.readProblem);
  if (!s.unread.empty()) return Fails(s.unread.front().column, s.unread.front().message);
  for (std::size_t i = 0; i < kFirstColumns; ++i) {
    if (s.values[i] && !std::isfinite(*s.values[i])) {
      return Fails(static_cast<Column>(i),
                   Name(static_cast<Column>(i)) + " er ikke et endeligt tal");
    }
  }
  const bool hasVi = s[Column::Vi].has_value();
  if (hasVi && (s[Column::Yi] || s[Column::G])) {
    const double var = *s[Column::Vi];
    // The negated test rejects 0 and negative variances alike.
    if (!(var > 0)) return Fails(Column::Vi, "vi skal være større end 0");
    // A tiny positive variance such as 1e-310 makes its weight 1/var infinite, so it is refused.
    if (!std::isfinite(1 / var)) return Fails(Column::Vi, "vi er for lille til at regne med");
    // When both are given, yi wins over g.
    const double y = s[Column::Yi] ? *s[Column::Yi] : *s[Column::G];
    return Found(Effect{y, var, Given::Direct});
  }
  if (Has(s, {Column::M1, Column::Sd1, Column::N1, Column::M2, Column::Sd2, Column::N2})) {
    // Means and SDs need groups of at least 2, since each SD needs two observations.
    if (auto p = CheckSizes(s, 2)) return Fails(p->column, p->message);
    for (const Column c : {Column::Sd1, Column::Sd2}) {
      if (!(*s[c] >= 0)) return Fails(c, Name(c) + " må ikke være negativ");
    }
    const double n1 = *s[Column::N1];
    const double n2 = *s[Column::N2];
    const double sd1 = *s[Column::Sd1];
    const double sd2 = *s[Column::Sd2];
    // Both SDs in units of the larger, so that their squares neither
    // overflow nor vanish.
    const double unit = std::fmax(sd1, sd2);
    if (unit == 0) {
      return Fails(Column::Sd2,
                   "sd1 og sd2 er begge 0, så den samlede standardafvigelse er 0; mindst én "
                   "skal være større end 0");
    }
    const double r1 = sd1 / unit;
    const double r2 = sd2 / unit;
    // Pooled SD, with sd1 2, sd2 4 and n1 = n2 = 10: unit 4, r1 0.5, r2 1, (9·0.25 + 9·1)/18 =
    // 0.625, and 4·sqrt(0.625) ≈ 3.162 = sqrt(10).
    const double pooled =
        unit * std::sqrt(((n1 - 1) * r1 * r1 + (n2 - 1) * r2 * r2) / (n1 + n2 - 2));
    if (!(pooled > 0)) return Fails(Column::Sd2, "sd1 og sd2 er for små til at regne med");
    return FromD(s, (*s[Column::M1] - *s[Column::M2]) / pooled, Given::Means, false);
  }
  const bool sizes = Has(s, {Column::N1, Column::N2});
  if (sizes) {
    if (auto p = CheckSizes(s, 1)) return Fails(p->column, p->message);
    const double n1 = *s[Column::N1];
    const double n2 = *s[Column::N2];
    if (s[Column::T]) {
      // t turns into d as t · sqrt(1/n1 + 1/n2); t 2 with n1 = n2 = 20 gives d ≈ 0.632.
      return FromD(s, *s[Column::T] * std::sqrt(1 / n1 + 1 / n2), Given::TValue, false);
    }
    // g is checked before d, so a row with both uses g.
    if (s[Column::G]) return FromD(s, *s[Column::G], Given::G, true);
    if (s[Column::D]) return FromD(s, *s[Column::D], Given::D, false);
  }
  if (hasVi) return Fails(Column::Vi, "vi kræver yi eller g");
  return Fails(std::nullopt,
               "studiet mangler tal: angiv m1, sd1, n1, m2, sd2 og n2; t, n1 og n2; d eller g "
               "med n1 og n2; eller yi og vi");
}

// Matches column names regardless of ASCII case and returns the first match.
std::optional<Column> ColumnNamed(std::string_view name) {
  for (std::size_t i = 0; i < kColumnCount; ++i) {
    if (SameName(name, kColumnNames[i])) return static_cast<Column>(i);
  }
  return std::nullopt;
}

// Each value carries the decimals of its shortest text, so the conversions can see how finely the
// figure was reported.
convert::Row RowOf(const Study& s) {
  convert::Row row;
  for (std::size_t i = 0; i < kColumnCount; ++i) {
    if (!s.values[i]) continue;
    const double v = *s.values[i];
    row.emplace(std::string(kColumnNames[i]),
                convert::Reported{v, convert::DecimalsOf(ShortestText(v))});
  }
  return row;
}

// F and P also take the sign column; `source` is written only when automatic choice would not pick
// this kind first, so the study converts as asked.
Study StudyOf(convert::Kind kind, const convert::Row& figures, std::string label) {
  Study s;
  s.label = std::move(label);
  std::vector<std::string_view> columns = convert::ColumnsOf(kind);
  if (kind == convert::Kind::F || kind == convert::Kind::P) columns.push_back("sign");
  for (const std::string_view name : columns) {
    const auto it = figures.find(name);
    const auto column = ColumnNamed(name);
    if (it != figures.end() && column) s[*column] = it->second.value;
  }
  const auto kinds = convert::CompleteKinds(RowOf(s), {});
  // An empty list or another kind in first place both force the kind through `source`.
  if (kinds.empty() || kinds.front() != kind) s.source = std::string(convert::NameOf(kind));
  return s;
}

Outcome EffectOf(const Study& s, const convert::Options& rules) {
  if (!s.readProblem.empty()) return Fails(std::nullopt, s.readProblem);
  if (!s.unread.empty()) return Fails(s.unread.front().column, s.unread.front().message);
  // Unlike BasicEffectOf, every column is checked here for a finite value, not only the first
  // ones.
  for (std::size_t i = 0; i < kColumnCount; ++i) {
    if (s.values[i] && !std::isfinite(*s.values[i])) {
      return Fails(static_cast<Column>(i),
                   Name(static_cast<Column>(i)) + " er ikke et endeligt tal");
    }
  }
  // df must equal n1 + n2 − 2: df 40 with n1 = n2 = 20 (38) fails on df.
  if (s[Column::Df] && s[Column::N1] && s[Column::N2] &&
      *s[Column::Df] != *s[Column::N1] + *s[Column::N2] - 2) {
    return Fails(Column::Df, "df er " + ShortestText(*s[Column::Df]) + ", men n1 + n2 − 2 er " +
                                 ShortestText(*s[Column::N1] + *s[Column::N2] - 2) +
                                 "; ret df, n1 eller n2");
  }
  const convert::Row row = RowOf(s);
  convert::Converted chosen;
  std::vector<convert::Kind> others;
  // A named source forces that conversion even when other kinds are complete; an unknown name is
  // reported against the source cell via `inSource`.
  if (!s.source.empty()) {
    const auto kind = KindNamedAnyCase(s.source);
    if (!kind) {
      Outcome out = Fails(std::nullopt, "'" + s.source + "' er ingen kendt slags; skriv en af " +
                                            KindNames() + ", eller lad feltet stå tomt");
      out.problem.inSource = true;
      return out;
    }
    chosen = convert::ConvertAs(*kind, row, rules);
  } else {
    const convert::Choice choice = convert::Choose(row, rules);
    // Missing is used only when no kind is complete; a complete but failing choice reports its own
    // input instead.
    if (!choice.chosen.result && convert::CompleteKinds(row, rules).empty()) return Missing(s, row);
    chosen = choice.chosen;
    others = choice.others;
    // Only the first disagreement is reported, and the cell marked is one the chosen kind does not
    // use.
    if (chosen.result && !choice.disagreements.empty()) {
      const convert::Disagreement& d = choice.disagreements.front();
      const convert::Kind first = chosen.result->source;
      return Fails(MarkOf(d.kind, first),
                   KindText(first) + " giver g = " + Decimals(chosen.result->g) + ", men " +
                       KindText(d.kind) + " giver g = " + Decimals(d.g) +
                       ", og forskellen er større end afrundingen af tallene forklarer; ret "
                       "tallene, eller skriv i kolonnen source, hvilken slags der gælder (" +
                       std::string(convert::NameOf(first)) + " eller " +
                       std::string(convert::NameOf(d.kind)) + ")");
    }
  }
  // A failed conversion blames the column it names, or no column when that name is no column.
  if (!chosen.result) return Fails(ColumnNamed(chosen.input), chosen.message);
  const convert::Conversion& c = *chosen.result;
  Outcome out = Found(Effect{c.g, c.varG, GivenOf(c.source)});
  out.kind = c.source;
  out.rule = c.rule;
  out.note = c.note;
  // Other complete kinds that agree are listed in the note after any note from the conversion,
  // joined by "; ".
  if (!others.empty()) {
    std::string names;
    for (const convert::Kind k : others) {
      if (!names.empty()) names += ", ";
      names += convert::NameOf(k);
    }
    if (!out.note.empty()) out.note += "; ";
    out.note += "rækken giver også " + names + ", som stemmer overens og ikke bruges";
  }
  return out;
}

std::string RowProblemText(const Study& study, std::size_t index, const Problem& problem) {
  std::string out = LabelOf(study, index);
  if (problem.column) out += ", kolonne " + Name(*problem.column);
  if (problem.inSource) out += ", kolonne " + std::string(kSourceName);
  return out + ": " + problem.message;
}

std::string NotANumber(std::string_view text, char decimalSeparator) {
  const std::string quoted = "'" + std::string(text) + "'";
  // A separator is suggested only for text with a digit, such as "1.234" under a decimal comma;
  // other text just reads as not a number.
  const bool digit = text.find_first_of("0123456789") != std::string_view::npos;
  if (digit && decimalSeparator == ',' && text.find('.') != std::string_view::npos) {
    return quoted +
           " er ikke et tal: decimaltegnet er komma, og et punktum (fx som tusindtalsseparator) "
           "kan ikke læses";
  }
  if (digit && decimalSeparator == '.' && text.find(',') != std::string_view::npos) {
    return quoted +
           " er ikke et tal: decimaltegnet er punktum, og et komma (fx som tusindtalsseparator) "
           "kan ikke læses";
  }
  return quoted + " er ikke et tal";
}

std::string LabelOf(const Study& study, std::size_t index) {
  // Unlabelled studies are numbered from 1.
  return study.label.empty() ? "Studie " + std::to_string(index + 1) : study.label;
}

std::optional<GWithVariance> TwoGroupG(double d, double n1, double n2, bool alreadyG) {
  double g = d;
  if (!alreadyG) {
    const auto j = effect::HedgesJ(n1 + n2 - 2);
    if (!j) return std::nullopt;
    g = *j * d;
  }
  // var = 1/n1 + 1/n2 + g²/(2(n1 + n2)); g 0.5 with n1 = n2 = 20 gives 0.1 + 0.25/80 = 0.103125.
  const double var = 1 / n1 + 1 / n2 + g * g / (2 * (n1 + n2));
  if (!std::isfinite(g) || !std::isfinite(var)) return std::nullopt;
  return GWithVariance{g, var};
}

Interval NormalInterval(double estimate, double variance) {
  // The upper 2.5 % normal quantile, about 1.96, is computed once; the interval is estimate ± z ·
  // sqrt(variance).
  static const double z =
      boost::math::quantile(boost::math::complement(effect::boost_math::Normal(), 0.025));
  const double half = z * std::sqrt(variance);
  return {estimate - half, estimate + half};
}

}  // namespace meta
