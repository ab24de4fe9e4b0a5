// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A study's Hedges' g and its variance from what a paper reports: means,
// t, F, p, a correlation, a 2x2 table, an odds ratio or a mean difference
// with its interval, a pre/post design, medians with quartiles, d or g, or
// yi and vi. Each conversion says which kind it used and by which rule; a
// bad figure gives a Danish message naming the figure (its column name).
// No Qt; the quantiles are Boost.Math's.

namespace meta::convert {

// The kinds, in the order in which a row that gives several is read.
enum class Kind {
  Means,
  Smdh,
  T,
  F,
  P,
  R,
  TwoByTwo,
  OrCi,
  MdCi,
  MdSe,
  PrePost,
  MedianIqr,
  D,
  G,
  YiVi
};
inline constexpr Kind kKinds[] = {Kind::Means, Kind::Smdh, Kind::T,        Kind::F,
                                  Kind::P,     Kind::R,    Kind::TwoByTwo, Kind::OrCi,
                                  Kind::MdCi,  Kind::MdSe, Kind::PrePost,  Kind::MedianIqr,
                                  Kind::D,     Kind::G,    Kind::YiVi};

// The kind's name as a file's `source` column gives it: "means", "smdh",
// "t", "F", "p", "r", "2x2", "or_ci", "md_ci", "md_se", "prepost",
// "median_iqr", "d", "g", "yi_vi".
std::string_view NameOf(Kind kind);
std::optional<Kind> KindNamed(std::string_view name);

// The columns a kind needs, in the order of a file. F and p may also have
// `sign` (+1 or -1, default +1).
std::vector<std::string_view> ColumnsOf(Kind kind);

// The user's choices among the rules: means standardised by the pooled SD
// (SMD) or the root mean of the two variances (SMDH); a 2x2 table by the
// logit or the probit rule; a pre/post design by the pre-test SD (raw) or
// the SD of the change.
enum class Measure { Smd, Smdh };
enum class Binary { Logit, Probit };
enum class Paired { Raw, Change };
struct Options {
  Measure measure = Measure::Smd;
  Binary binary = Binary::Logit;
  Paired paired = Paired::Raw;
};

struct Conversion {
  Kind source = Kind::Means;
  std::string rule;  // Danish: the kind and the rule, for the table's "Kilde"
  double g = 0;      // the study's effect as pooled (yi for yi_vi)
  double varG = 0;
  // d and its variance where the rule passes through d.
  std::optional<double> d, varD;
  // Danish, or empty: 0.5 added to the cells of a 2x2 table, or the mean and
  // SD estimated from medians.
  std::string note;
};

// A conversion, or why there is none: the column name of the bad figure
// (empty where no one figure is to blame) and a Danish message naming it.
struct Converted {
  std::optional<Conversion> result;
  std::string input;
  std::string message;
};

Converted FromMeans(double m1, double sd1, double n1, double m2, double sd2, double n2);
Converted FromMeansSmdh(double m1, double sd1, double n1, double m2, double sd2, double n2);
Converted FromT(double t, double n1, double n2);
Converted FromF(double f, double n1, double n2, double sign = 1);
Converted FromP(double p, double n1, double n2, double sign = 1);
Converted FromR(double r, double n);
// ai, bi: events and non-events of group A; ci, di: of group B.
Converted FromTable(double ai, double bi, double ci, double di, Binary binary);
Converted FromOddsRatioCi(double odds, double low, double high);
Converted FromMdCi(double md, double low, double high, double n1, double n2);
Converted FromMdSe(double md, double se, double n1, double n2);
Converted FromPrePost(double mPre, double sdPre, double mPost, double sdPost, double r, double n,
                      Paired paired);
Converted FromMedians(double med1, double q1_1, double q3_1, double n1, double med2, double q1_2,
                      double q3_2, double n2);
Converted FromD(double d, double n1, double n2);
Converted FromG(double g, double n1, double n2);
Converted FromYiVi(double yi, double vi);

// A figure as read, with the number of decimals it was given with (-1:
// unknown, taken as exact).
struct Reported {
  double value = 0;
  int decimals = -1;
};
// Orders column names, and finds one by a string_view without a copy.
// Written out rather than std::less<>: libstdc++'s string_view comparison
// subtracts the two lengths as unsigned numbers on purpose, which the
// integer-conversion checks of the sanitizer builds report on every lookup.
struct NameOrder {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept {
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    const int order = common == 0 ? 0 : std::char_traits<char>::compare(a.data(), b.data(), common);
    return order < 0 || (order == 0 && a.size() < b.size());
  }
};
// A row's figures by column name.
using Row = std::map<std::string, Reported, NameOrder>;

// The decimals of a number's text: "0.40" and "0,40" give 2, "12" and "1e-3"
// give 0 and -1 (an exponent is taken as exact).
int DecimalsOf(std::string_view text);

// The kinds whose columns the row has in full, in the table's order (means
// count as smdh under Measure::Smdh; a g with vi is yi_vi).
std::vector<Kind> CompleteKinds(const Row& row, const Options& options);
// The kind's conversion from the row's columns; a missing column is named.
Converted ConvertAs(Kind kind, const Row& row, const Options& options);

// Another complete kind whose g differs from the chosen one's by more than
// the rounding of their figures can explain.
struct Disagreement {
  Kind kind;
  double g;          // its g
  double tolerance;  // the difference the rounding of both allows
};

struct Choice {
  Converted chosen;          // the first complete kind's; nothing when none is complete
  std::vector<Kind> others;  // the other complete kinds, unused
  std::vector<Disagreement> disagreements;
};

// The first complete kind, and the others that contradict it. How far
// rounding can move a kind's g: each figure given with k decimals may lie
// anywhere within half a unit of its last digit, 0.5 10^-k; g is recomputed
// with each such figure at either end, and the largest changes are summed
// (first order, which rounding's small steps justify). Counts (sizes,
// cells) and the sign are exact. Two kinds disagree when their g differ by
// more than the sum of both their bounds (and 1e-9 relative, for the
// arithmetic). A kind that fails to convert is not compared.
Choice Choose(const Row& row, const Options& options);

}  // namespace meta::convert
