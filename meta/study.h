// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One study of a meta-analysis as the user gives it, and its effect: Hedges'
// g with the exact J and its sampling variance, as metafor's
// escalc(measure = "SMD") computes them.

namespace meta {

// The value columns of a study, in the order of a saved file (after the
// label). The moderator is a number for the meta-regression; it plays no
// part in the study's effect.
enum class Column { M1, Sd1, N1, M2, Sd2, N2, T, D, G, Yi, Vi, Moderator };
inline constexpr std::size_t kColumnCount = 12;
// Their names in a file's header row.
inline constexpr std::array<std::string_view, kColumnCount> kColumnNames = {
    "m1", "sd1", "n1", "m2", "sd2", "n2", "t", "d", "g", "yi", "vi", "moderator"};
// The header name of the study's label, and of its subgroup (a text, last
// in a saved file).
inline constexpr std::string_view kLabelName = "study";
inline constexpr std::string_view kSubgroupName = "subgroup";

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

// How a study's effect was found, by the first of these whose values are all
// there: an effect and its variance (yi or g, with vi); two means, SDs and
// sizes; t and two sizes; g and two sizes; d and two sizes.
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
};

struct Outcome {
  std::optional<Effect> effect;
  Problem problem;  // when there is no effect
};

Outcome EffectOf(const Study& study);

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

// The 95 % interval g -/+ z(0.975) sqrt(var).
struct Interval {
  double low = 0, high = 0;
};
Interval NormalInterval(double estimate, double variance);

}  // namespace meta
