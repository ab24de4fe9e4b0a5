// SPDX-License-Identifier: GPL-3.0-or-later
// A study's g and var g from what a paper reports, against metafor 3.8.1's
// escalc (R 4.2.2) where it has the rule and the published formulas in base
// R where it has none: every reference value comes from
// tests/data/convert_values.R, whose output line is named beside each case.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "meta/convert.h"

namespace {

using namespace meta::convert;

// Passes when actual lies within one part in a million of expected, plus 1e-12 so that an expected
// value of zero still has a tolerance. For expected 0.55 the allowed gap is about 5.5e-7.
void ExpectClose(const std::string& what, double actual, double expected) {
  EXPECT_NEAR(actual, expected, 1e-6 * std::fabs(expected) + 1e-12) << what;
}

// One conversion that must succeed. g and varG are always compared; d and varD are compared only
// when the case sets them, which it does for kinds that report a d of their own.
struct Reference {
  const char* name;  // the script's output line
  // The lambda delays the call so that it runs inside its case's SCOPED_TRACE, and a failure names
  // the case.
  std::function<Converted()> convert;
  Kind kind;
  double g, varG;
  std::optional<double> d = std::nullopt, varD = std::nullopt;
};

// Every kind is converted once and checked against the script's figures. The second "t 2 12 12"
// row feeds F = 4, which is t = 2 squared, to FromF with no sign. It must give exactly the t
// case's g, so an F with no sign is taken as positive. FromD keeps d at 0.5 while g is about
// 0.490, so g shrinks below d. FromG passes g through unchanged.
TEST(MetaConvert, EachKindAgreesWithTheReferenceValues) {
  const Reference cases[] = {
      {"means", [] { return FromMeans(10.5, 2.1, 20, 9.2, 2.5, 22); }, Kind::Means,
       0.550088284875645, 0.099056892134991},
      {"smdh", [] { return FromMeansSmdh(10.5, 2.1, 20, 9.2, 2.5, 22); }, Kind::Smdh,
       0.552456924596975, 0.0993942295438269},
      // Unequal SDs and sizes, where SMDH and SMD part.
      {"smdh2", [] { return FromMeansSmdh(3, 0.5, 8, 5, 3, 30); }, Kind::Smdh, -0.910448148623191,
       0.0847221199309661},
      {"t 2 12 12", [] { return FromT(2, 12, 12); }, Kind::T, 0.788287161956974, 0.179612430202212},
      {"t -3.1 30 25", [] { return FromT(-3.1, 30, 25); }, Kind::T, -0.827538710512027,
       0.079558972582387},
      {"F 9.3 -", [] { return FromF(9.3, 15, 18, -1); }, Kind::F, -1.04010669343015,
       0.138613463642195},
      // F = 4 is t = 2: the orientation value of t.
      {"t 2 12 12", [] { return FromF(4, 12, 12); }, Kind::F, 0.788287161956974, 0.179612430202212},
      {"p 0.03", [] { return FromP(0.03, 20, 25); }, Kind::P, 0.661523727728554,
       0.0948623738038654},
      // A tiny p keeps its digits (the quantile is taken from the upper tail).
      {"p 1e-8 -", [] { return FromP(1e-8, 30, 30, -1); }, Kind::P, -1.70290489758187,
       0.0908323757517361},
      {"md_ci", [] { return FromMdCi(3.2, 0.5, 5.9, 40, 38); }, Kind::MdCi, 0.529426776412092,
       0.0531125376248515},
      {"md_se", [] { return FromMdSe(3.2, 1.1, 40, 38); }, Kind::MdSe, 0.652467720479823,
       0.0540447261805312},
      {"d 0.5", [] { return FromD(0.5, 20, 20); }, Kind::D, 0.490055201065475, 0.103001926251142,
       0.5},
      {"g 0.5", [] { return FromG(0.5, 20, 20); }, Kind::G, 0.5, 0.103125},
      {"OR2DL", [] { return FromTable(135, 15, 40, 10, Binary::Logit); }, Kind::TwoByTwo,
       0.447089260370704, 0.0605112624530628, 0.447089260370704, 0.0605112624530628},
      {"OR2DL zero", [] { return FromTable(0, 20, 5, 15, Binary::Logit); }, Kind::TwoByTwo,
       -1.47617216535301, 0.697631243984408},
      {"OR2DN", [] { return FromTable(135, 15, 40, 10, Binary::Probit); }, Kind::TwoByTwo,
       0.491472858312927, 0.0731217902935075},
      {"OR2DN zero", [] { return FromTable(0, 20, 5, 15, Binary::Probit); }, Kind::TwoByTwo,
       -1.62271523334396, 0.843017373243459},
      {"SMCR", [] { return FromPrePost(20, 5, 23.5, 6, 0.5, 30, Paired::Raw); }, Kind::PrePost,
       0.681712489217708, 0.0410788652992567},
      {"SMCC", [] { return FromPrePost(20, 5, 23.5, 6, 0.5, 30, Paired::Change); }, Kind::PrePost,
       0.612195887606855, 0.0395797300800457},
      {"r 0.3 50", [] { return FromR(0.3, 50); }, Kind::R, 0.61908311861002, 0.0869079155890949,
       0.628970902033151, 0.0897062121551917},
      {"r -0.85 12", [] { return FromR(-0.85, 12); }, Kind::R, -2.9778266645589, 1.11575358844391,
       -3.2271371855585, 1.31040131040131},
      {"or_ci", [] { return FromOddsRatioCi(2.5, 1.2, 5.2); }, Kind::OrCi, 0.505177557089403,
       0.0425336803756459, 0.505177557089403, 0.0425336803756459},
      {"median_iqr", [] { return FromMedians(50, 42, 61, 35, 45, 38, 55, 40); }, Kind::MedianIqr,
       0.357504486580738, 0.0544234916242643},
      {"yi_vi", [] { return FromYiVi(-0.2, 0.04); }, Kind::YiVi, -0.2, 0.04},
  };
  // Case order does not matter; each case is independent and carries its own trace.
  for (const Reference& c : cases) {
    SCOPED_TRACE(c.name);
    const Converted out = c.convert();
    // ASSERT ends the whole test at the first refused case, because the lines below dereference
    // result. The input and message printed say which figure was refused.
    ASSERT_TRUE(out.result) << out.input << ": " << out.message;
    EXPECT_EQ(out.result->source, c.kind);
    // Every accepted conversion must name the rule it used, whatever its kind.
    EXPECT_FALSE(out.result->rule.empty());
    ExpectClose("g", out.result->g, c.g);
    ExpectClose("var g", out.result->varG, c.varG);
    // Uses the field's presence, not its value, so a reference d of 0 would still be checked.
    if (c.d) ExpectClose("d", *out.result->d, *c.d);
    if (c.varD) ExpectClose("var d", *out.result->varD, *c.varD);
  }
}

// The rows whose figures were altered or estimated say so; the others carry
// no note.
TEST(MetaConvert, AddedHalvesAndEstimatedMeansAreNoted) {
  // The table has a zero cell (ai = 0). Its note must mention the added half, written with a comma
  // decimal as "0,5".
  const Converted zero = FromTable(0, 20, 5, 15, Binary::Logit);
  ASSERT_TRUE(zero.result);
  EXPECT_NE(zero.result->note.find("0,5"), std::string::npos) << zero.result->note;
  const Converted full = FromTable(135, 15, 40, 10, Binary::Logit);
  ASSERT_TRUE(full.result);
  // A table with no zero cell is converted as given and must carry an empty note.
  EXPECT_TRUE(full.result->note.empty());
  const Converted medians = FromMedians(50, 42, 61, 35, 45, 38, 55, 40);
  ASSERT_TRUE(medians.result);
  // Medians and quartiles give estimated means, so the note must say so (Danish "skønnet"). The
  // rule text must name both Luo and Wan.
  EXPECT_NE(medians.result->note.find("skønnet"), std::string::npos) << medians.result->note;
  EXPECT_NE(medians.result->rule.find("Luo"), std::string::npos);
  EXPECT_NE(medians.result->rule.find("Wan"), std::string::npos);
}

// A conversion that must be refused. Only the column it blames is checked, not the wording around
// it.
struct BadCase {
  const char* what;
  std::function<Converted()> convert;
  const char* input;  // the column the message must name
};

// Each bad figure must give no result, and the refusal must name the one column at fault. Where
// several figures share the blame, the expected column shows which one the code picks. For "change
// SD of 0", sd_pre = sd_post = 2 with r = 1 gives a change SD of sqrt(4 + 4 − 2·1·2·2) = 0, and
// r_prepost is blamed. For "md over se beyond doubles", 1e308 / 1e-10 overflows, and md is blamed,
// not se_md.
TEST(MetaConvert, BadFiguresAreRefusedNamingTheFigure) {
  // Only the "r not finite" lambda needs this value, so only that lambda captures, by copy with
  // [=].
  const double inf = INFINITY;
  const BadCase cases[] = {
      {"p of 0", [] { return FromP(0, 20, 20); }, "p"},
      {"p of 1", [] { return FromP(1, 20, 20); }, "p"},
      {"p beyond 1", [] { return FromP(1.5, 20, 20); }, "p"},
      {"sign not +-1", [] { return FromP(0.05, 20, 20, 0); }, "sign"},
      {"negative F", [] { return FromF(-1, 20, 20); }, "F"},
      {"F sign 2", [] { return FromF(4, 20, 20, 2); }, "sign"},
      {"p with n1 of 1.5", [] { return FromP(0.05, 1.5, 20); }, "n1"},
      {"p with too few", [] { return FromP(0.05, 1, 2); }, "n2"},
      {"r of 1", [] { return FromR(1, 20); }, "r"},
      {"r of -1", [] { return FromR(-1, 20); }, "r"},
      {"r beyond", [] { return FromR(1.2, 20); }, "r"},
      {"r with n 3", [] { return FromR(0.3, 3); }, "n"},
      {"r not finite", [=] { return FromR(inf, 20); }, "r"},
      {"OR CI swapped", [] { return FromOddsRatioCi(2, 3, 1.5); }, "or_high"},
      {"OR below CI", [] { return FromOddsRatioCi(1, 1.2, 3); }, "or_low"},
      {"OR above CI", [] { return FromOddsRatioCi(4, 1.2, 3); }, "or_high"},
      {"OR of 0", [] { return FromOddsRatioCi(0, 1.2, 3); }, "or"},
      {"OR low of 0", [] { return FromOddsRatioCi(2, 0, 3); }, "or_low"},
      {"md CI swapped", [] { return FromMdCi(3, 5, 1, 20, 20); }, "md_high"},
      {"md below CI", [] { return FromMdCi(0.2, 0.5, 5, 20, 20); }, "md_low"},
      {"md above CI", [] { return FromMdCi(6, 0.5, 5, 20, 20); }, "md_high"},
      {"md CI with n2 of 0", [] { return FromMdCi(3, 1, 5, 20, 0); }, "n2"},
      {"md over se beyond doubles", [] { return FromMdSe(1e308, 1e-10, 20, 20); }, "md"},
      {"se of 0", [] { return FromMdSe(3, 0, 20, 20); }, "se_md"},
      {"negative cell", [] { return FromTable(-1, 5, 5, 5, Binary::Logit); }, "ai"},
      {"group A empty", [] { return FromTable(0, 0, 5, 5, Binary::Logit); }, "bi"},
      {"group B empty", [] { return FromTable(3, 5, 0, 0, Binary::Probit); }, "di"},
      {"q1 above median", [] { return FromMedians(50, 52, 61, 35, 45, 38, 55, 40); }, "q1_1"},
      {"q3 below median", [] { return FromMedians(50, 42, 61, 35, 45, 38, 44, 40); }, "q3_2"},
      {"quartiles equal", [] { return FromMedians(50, 50, 50, 35, 45, 38, 55, 40); }, "q3_1"},
      {"median group of 1", [] { return FromMedians(50, 42, 61, 1, 45, 38, 55, 40); }, "n1"},
      {"prepost r beyond", [] { return FromPrePost(1, 1, 2, 1, 1.1, 20, Paired::Raw); },
       "r_prepost"},
      {"prepost n of 2", [] { return FromPrePost(1, 1, 2, 1, 0.5, 2, Paired::Raw); }, "n"},
      {"prepost sd_pre 0", [] { return FromPrePost(1, 0, 2, 1, 0.5, 20, Paired::Raw); }, "sd_pre"},
      {"change SD of 0", [] { return FromPrePost(1, 2, 2, 2, 1, 20, Paired::Change); },
       "r_prepost"},
      {"smdh n1 of 1", [] { return FromMeansSmdh(1, 1, 1, 2, 1, 20); }, "n1"},
      {"smdh negative SD", [] { return FromMeansSmdh(1, -1, 10, 2, 1, 20); }, "sd1"},
      {"means negative SD", [] { return FromMeans(1, 1, 10, 2, -1, 20); }, "sd2"},
      {"t with n1 of 0", [] { return FromT(2, 0, 20); }, "n1"},
      {"vi of 0", [] { return FromYiVi(0.2, 0); }, "vi"},
  };
  // Unlike the good cases, a failure here uses EXPECT, so every bad case is reported in one run.
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Converted out = c.convert();
    EXPECT_FALSE(out.result);
    EXPECT_EQ(out.input, c.input) << out.message;
    EXPECT_NE(out.message.find(c.input), std::string::npos) << out.message;
  }
}

// Builds a row cell by cell from its text. Each cell gets its value from std::stod and its count
// of reported decimals from DecimalsOf, so the rounding tests can state precision just as a paper
// prints it.
Row RowOf(std::initializer_list<std::pair<const char*, const char*>> cells) {
  Row row;
  for (const auto& [name, text] : cells) {
    std::string t = text;
    row[name] = {std::stod(t), DecimalsOf(t)};
  }
  return row;
}

// DecimalsOf counts the digits after a point or a comma. An integer counts 0, a leading ".5"
// counts 1, and any exponent form gives −1.
TEST(MetaConvert, DecimalsOfTheText) {
  const std::pair<const char*, int> cases[] = {{"0.40", 2},  {"0,40", 2},   {"12", 0}, {"-3.1", 1},
                                               {"1e-3", -1}, {"2.5E2", -1}, {".5", 1}};
  for (const auto& [text, decimals] : cases) EXPECT_EQ(DecimalsOf(text), decimals) << text;
}

TEST(MetaConvert, TheFirstCompleteKindInTheTablesOrderIsUsed) {
  // g with sizes and g with vi: g comes before yi_vi; t before both.
  const Row row = RowOf({{"g", "0.5"}, {"vi", "0.1"}, {"n1", "20"}, {"n2", "20"}, {"t", "1.6"}});
  // CompleteKinds lists every kind whose columns are all present, in the table's fixed order. The
  // row has no yi, yet YiVi is listed, so g together with vi is enough for yi_vi.
  EXPECT_EQ(CompleteKinds(row, {}), (std::vector<Kind>{Kind::T, Kind::G, Kind::YiVi}));
  const Choice choice = Choose(row, {});
  ASSERT_TRUE(choice.chosen.result);
  EXPECT_EQ(choice.chosen.result->source, Kind::T);
  // others holds the complete kinds that were not chosen, in the same order as CompleteKinds.
  EXPECT_EQ(choice.others, (std::vector<Kind>{Kind::G, Kind::YiVi}));
  // Means count as smdh when that is the measure.
  const Row means = RowOf(
      {{"m1", "10.5"}, {"sd1", "2.1"}, {"n1", "20"}, {"m2", "9.2"}, {"sd2", "2.5"}, {"n2", "22"}});
  // The same six columns count as Means by default and as Smdh only when Options asks for that
  // measure.
  EXPECT_EQ(CompleteKinds(means, {}), std::vector<Kind>{Kind::Means});
  EXPECT_EQ(CompleteKinds(means, {Measure::Smdh}), std::vector<Kind>{Kind::Smdh});
  // The sign column turns F (and p); "F 9.3 -" of the script.
  const Converted negative =
      ConvertAs(Kind::F, RowOf({{"F", "9.3"}, {"n1", "15"}, {"n2", "18"}, {"sign", "-1"}}), {});
  ASSERT_TRUE(negative.result);
  ExpectClose("g", negative.result->g, -1.04010669343015);
  // A missing column is named; an empty row gives a message.
  const Converted missing = ConvertAs(Kind::R, RowOf({{"r", "0.3"}}), {});
  EXPECT_EQ(missing.input, "n");
  // An empty row completes no kind, so Choose returns no result.
  EXPECT_FALSE(Choose(Row{}, {}).chosen.result);
}

// Means m1 10.5, sd1 2.1, n1 20, m2 9.2, sd2 2.5, n2 22 give t = 1.81449
// and d = 0.56068 (the pooled SD 2.31862; by hand from the figures above).
TEST(MetaConvert, KindsThatDisagreeBeyondTheirRoundingAreNamed) {
  // A row holding several kinds, and the kinds expected to disagree with the chosen one, in
  // Choose's order. An empty list means every figure lies within its own rounding.
  struct Case {
    const char* what;
    Row row;
    std::vector<Kind> disagreeing;
  };
  // The first case's t of 1.81 is the 1.81449 from the means rounded to two decimals, so it
  // agrees. A t of 2.50 is far outside any rounding.
  const Case cases[] = {
      {"t to 2 decimals agrees with means to 1",
       RowOf({{"m1", "10.5"},
              {"sd1", "2.1"},
              {"n1", "20"},
              {"m2", "9.2"},
              {"sd2", "2.5"},
              {"n2", "22"},
              {"t", "1.81"}}),
       {}},
      {"t far off",
       RowOf({{"m1", "10.5"},
              {"sd1", "2.1"},
              {"n1", "20"},
              {"m2", "9.2"},
              {"sd2", "2.5"},
              {"n2", "22"},
              {"t", "2.50"}}),
       {Kind::T}},
      // d 0.56 is within its rounding of 0.56068; 0.565 claims three
      // decimals and is 0.0043 off.
      {"d to 2 decimals", RowOf({{"t", "1.8145"}, {"n1", "20"}, {"n2", "22"}, {"d", "0.56"}}), {}},
      {"d to 3 decimals",
       RowOf({{"t", "1.8145"}, {"n1", "20"}, {"n2", "22"}, {"d", "0.565"}}),
       {Kind::D}},
      // p 0.03 given to 2 decimals stands for t from 2.177 to 2.323 with 43
      // df (scipy.stats.t.isf at p/2 = 0.0175 and 0.0125): t 2.2 lies
      // within, 2.5 does not.
      {"p to 2 decimals and t within",
       RowOf({{"t", "2.2"}, {"n1", "20"}, {"n2", "25"}, {"p", "0.03"}}),
       {}},
      {"p to 2 decimals and t beyond",
       RowOf({{"t", "2.50"}, {"n1", "20"}, {"n2", "25"}, {"p", "0.03"}}),
       {Kind::P}},
      // A yi beside a different g.
      {"yi and g",
       RowOf({{"g", "0.5"}, {"n1", "20"}, {"n2", "20"}, {"yi", "0.8"}, {"vi", "0.1"}}),
       {Kind::YiVi}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case expects a chosen result. Disagreements are checked against that chosen g, not
    // against each other.
    const Choice choice = Choose(c.row, {});
    ASSERT_TRUE(choice.chosen.result) << choice.chosen.message;
    std::vector<Kind> found;
    for (const Disagreement& d : choice.disagreements) {
      found.push_back(d.kind);
      // A kind is only reported when its g lies farther from the chosen g than its own tolerance.
      EXPECT_GT(std::fabs(d.g - choice.chosen.result->g), d.tolerance);
    }
    // The list must match in both members and order. An unwanted extra disagreement fails here.
    EXPECT_EQ(found, c.disagreeing);
  }
}

}  // namespace
