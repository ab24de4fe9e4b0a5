// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "meta/convert.h"

// One study of a meta-analysis as the user gives it, and its effect: Hedges'
// g with the exact J and its sampling variance, as metafor's
// escalc(measure = "SMD") computes them.

namespace meta {

// The value columns of a study, in the order of a saved file (after the
// label). The first twelve are the table's own from before the other kinds
// (saved files keep them in this order); then the columns of the kinds that
// meta::convert reads (F, p and sign; r; a 2x2 table; an odds ratio with its
// CI; a mean difference with its CI or SE; a pre/post design; medians with
// quartiles), and the degrees of freedom of a t, only checked against n1 and
// n2. The moderator is a number for the meta-regression; it plays no part in
// the study's effect.
enum class Column {
  M1,
  Sd1,
  N1,
  M2,
  Sd2,
  N2,
  T,
  D,
  G,
  Yi,
  Vi,
  Moderator,
  F,
  P,
  Sign,
  R,
  N,
  Ai,
  Bi,
  Ci,
  Di,
  Or,
  OrLow,
  OrHigh,
  Md,
  MdLow,
  MdHigh,
  SeMd,
  MPre,
  SdPre,
  MPost,
  SdPost,
  RPrePost,
  Med1,
  Q1_1,
  Q3_1,
  Med2,
  Q1_2,
  Q3_2,
  Df
};
inline constexpr std::size_t kColumnCount = 40;
// The columns the table had before the other kinds: they are always shown.
inline constexpr std::size_t kFirstColumns = 12;
// Their names in a file's header row (read in any case), as meta::convert
// names them.
inline constexpr std::array<std::string_view, kColumnCount> kColumnNames = {
    "m1",        "sd1",    "n1",      "m2",        "sd2",   "n2",     "t",      "d",
    "g",         "yi",     "vi",      "moderator", "F",     "p",      "sign",   "r",
    "n",         "ai",     "bi",      "ci",        "di",    "or",     "or_low", "or_high",
    "md",        "md_low", "md_high", "se_md",     "m_pre", "sd_pre", "m_post", "sd_post",
    "r_prepost", "med1",   "q1_1",    "q3_1",      "med2",  "q1_2",   "q3_2",   "df"};
// The column of a header name (any case), or nothing.
std::optional<Column> ColumnNamed(std::string_view name);
// The header name of the study's label, of its subgroup (a text, last in a
// saved file), and of the kind that the row is read as (a text, one of
// convert::NameOf's names; empty: the first complete kind).
inline constexpr std::string_view kLabelName = "study";
inline constexpr std::string_view kSubgroupName = "subgroup";
inline constexpr std::string_view kSourceName = "source";

// A cell's text that is no number, kept from a file or a paste so that the
// user can mend it in the table, with why it could not be read.
struct Unread {
  Column column;
  std::string text;
  std::string message;
  bool operator==(const Unread&) const = default;
};

struct Study {
  std::string label;
  std::string subgroup;  // empty: none
  // The kind the row is read as, as the user wrote it (kSourceName); empty:
  // the first complete kind.
  std::string source;
  std::array<std::optional<double>, kColumnCount> values;
  // The cells that could not be read as numbers, in the order of the file;
  // the row gives no effect until they are mended. (A list, not a slot per
  // column: most rows have none, and a study stays small to copy.)
  std::vector<Unread> unread;
  // Why the row as read cannot be trusted as a whole (a broken quote, more
  // fields than the header, a line in another encoding than the file);
  // cleared when the user edits the row.
  std::string readProblem;

  std::optional<double>& operator[](Column c) { return values[static_cast<std::size_t>(c)]; }
  const std::optional<double>& operator[](Column c) const {
    return values[static_cast<std::size_t>(c)];
  }
  // The column's unread text, or nothing.
  const Unread* UnreadIn(Column c) const {
    for (const Unread& u : unread) {
      if (u.column == c) return &u;
    }
    return nullptr;
  }
};

// The label, or "Studie <number>" (number from 1) where it is empty.
std::string LabelOf(const Study& study, std::size_t index);

// How a study's effect was found by BasicEffectOf, by the first of these
// whose values are all there: an effect and its variance (yi or g, with
// vi); two means, SDs and sizes; t and two sizes; g and two sizes; d and two
// sizes.
enum class Given { Direct, Means, TValue, G, D };

struct Effect {
  double g = 0;    // Hedges' g (or the given yi)
  double var = 0;  // its sampling variance
  Given given = Given::Direct;
};

// Why a study gives no effect: a Danish text, and the column it concerns
// when one does.
struct Problem {
  std::optional<Column> column;
  std::string message;
  bool inSource = false;  // the row's `source` is at fault
};

struct Outcome {
  std::optional<Effect> effect;
  Problem problem;  // when there is no effect
  // The kind the effect was found from, its rule (Danish, for the table's
  // "Kilde") and what the user should know of it (0.5 added to a 2x2 table,
  // figures estimated, other complete kinds left unused); with an effect.
  std::optional<convert::Kind> kind;
  std::string rule;
  std::string note;
};

// The study's effect from every kind it gives (meta::convert), under the
// user's rules:
// - a `source` names the kind to use; the row's other figures are then not
//   compared with it. An unknown name, or a kind whose columns are not all
//   there, is the row's problem.
// - otherwise the first complete kind in convert::kKinds's order; the other
//   complete kinds are named in the note.
// A row is left out of the analysis, with a problem naming its row and
// columns, until it is mended or a `source` picks its kind, when
// - another complete kind gives a g that differs by more than the rounding
//   of their figures allows (convert::Choose), e.g. means beside a t that
//   contradicts them, or a yi beside a different g;
// - df is given with n1 and n2 and is not n1 + n2 - 2;
// - a column of the same name came twice with other values (csv marks it as
//   the row's readProblem);
// - a figure is bad (p of 0 or 1, |r| >= 1, a CI swapped or not around its
//   estimate, a quartile outside its median): the column is named.
Outcome EffectOf(const Study& study, const convert::Options& rules = {});

// The effect by the table's first rules alone (yi/vi, means, t, g, d, in
// Given's order), without the other kinds or the checks across them: the
// conversions of those kinds compute through it.
Outcome BasicEffectOf(const Study& study);

// The study's figures as convert reads them, by column name; the decimals
// of each are those of its shortest text (a trailing zero as typed is not
// kept, so the rounding allowed is if anything larger).
convert::Row RowOf(const Study& study);

// A study of the kind from its figures (the "Tilføj studie…" form): the
// kind's columns (and sign) taken from the row, the others ignored. Its
// `source` names the kind only where the row alone would be read as
// another (means as smdh).
Study StudyOf(convert::Kind kind, const convert::Row& figures, std::string label);

// The problem as the row of the table shows it, naming the study and the
// column: "Umeå, kolonne sd1: sd1 må ikke være negativ".
std::string RowProblemText(const Study& study, std::size_t index, const Problem& problem);

// Why a cell's text is no number under the decimal separator: a point in a
// number where the separator is a comma (a thousands separator, "1.234") is
// named as such, and likewise a comma where it is a point.
std::string NotANumber(std::string_view text, char decimalSeparator);

// The most observations a group may have: beyond it a size is surely a typo,
// and the sums of the pooling would lose their precision.
inline constexpr double kMaxGroupSize = 1e9;

// Hedges' g of two groups from d, g = J(n1 + n2 - 2) d (d is taken as g
// when alreadyG), and its variance 1/n1 + 1/n2 + g^2 / (2 (n1 + n2)),
// metafor's "LS" for escalc(measure = "SMD"). Nothing where J is undefined
// or a figure is not finite.
struct GWithVariance {
  double g = 0;
  double var = 0;
};
std::optional<GWithVariance> TwoGroupG(double d, double n1, double n2, bool alreadyG);

// The 95 % interval g -/+ z(0.975) sqrt(var).
struct Interval {
  double low = 0, high = 0;
};
Interval NormalInterval(double estimate, double variance);

}  // namespace meta
