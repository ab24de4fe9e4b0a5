// SPDX-License-Identifier: GPL-3.0-or-later
// The table of studies with every kind: read from a file, chosen, checked
// against each other, pooled. The reference figures are metafor 3.8.1's (R
// 4.2.2), printed by tests/data/meta/expected.R (its "mixed_kinds" part),
// which also writes the command line's expected outputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "meta/convert.h"
#include "meta/csv.h"
#include "meta/study.h"
#include "meta/table.h"
#include "mixed_kinds_csv.h"

namespace {

using meta::Column;
using meta::Study;
using meta::convert::Kind;

// Same relative-plus-absolute tolerance as in the conversion tests, so figures compared against
// metafor agree to about six significant digits.
void ExpectClose(const std::string& what, double actual, double expected) {
  EXPECT_NEAR(actual, expected, 1e-6 * std::fabs(expected) + 1e-12) << what;
}

// tests/data/meta/mixed_kinds.csv, as the build put it into the test.
std::string MixedKinds() { return std::string(kMixedKindsCsv, sizeof kMixedKindsCsv); }

constexpr std::size_t kRemark = meta::kComputedCount - 1;

// Expected yi and vi for one study, in the file's row order.
struct YiVi {
  double yi, vi;
};

// Fixed and random pooled estimates with their standard errors, then tau², I² and Q. I² is in
// percent, as the values near 79 show.
struct Pooled {
  double fe, feSe, re, reSe, tau2, i2, q;
};

// expected.R, "default" and "SMDH, probit, change".
const YiVi kDefault[] = {
    {0.550088284875645, 0.099056892134991},
    {-0.910448148623191, 0.0847221199309661},
    {-0.827538710512027, 0.079558972582387},
    {-1.04010669343015, 0.138613463642195},
    {0.661523727728554, 0.0948623738038654},
    {0.61908311861002, 0.0869079155890949},
    {0.447089260370704, 0.0605112624530628},
    {-1.47617216535301, 0.697631243984408},
    {0.505177557089403, 0.0425336803756459},
    {0.529426776412092, 0.0531125376248515},
    {0.652467720479823, 0.0540447261805312},
    {0.681712489217708, 0.0410788652992567},
    {0.357504486580738, 0.0544234916242643},
    {0.490055201065475, 0.103001926251142},
    {0.45, 0.103541351010101},
    {0.3, 0.04},
};
// Pooled figures for the default rules, matching kDefault.
const Pooled kDefaultPooled = {0.304670334168043, 0.0659932062634566, 0.209970874674559,
                               0.151417792832022, 0.278614844186737,  79.7752291303699,
                               62.7405309094235};
// Expected figures under SMDH, probit and change scores. They differ from kDefault only in row 0
// (means as SMDH), rows 6 and 7 (the 2×2 tables under probit) and row 11 (pre/post by change).
// Every other row is identical.
const YiVi kOptions[] = {
    {0.552456924596975, 0.0993942295438269},
    {-0.910448148623191, 0.0847221199309661},
    {-0.827538710512027, 0.079558972582387},
    {-1.04010669343015, 0.138613463642195},
    {0.661523727728554, 0.0948623738038654},
    {0.61908311861002, 0.0869079155890949},
    {0.491472858312927, 0.0731217902935075},
    {-1.62271523334396, 0.843017373243459},
    {0.505177557089403, 0.0425336803756459},
    {0.529426776412092, 0.0531125376248515},
    {0.652467720479823, 0.0540447261805312},
    {0.612195887606855, 0.0395797300800457},
    {0.357504486580738, 0.0544234916242643},
    {0.490055201065475, 0.103001926251142},
    {0.45, 0.103541351010101},
    {0.3, 0.04},
};
const Pooled kOptionsPooled = {0.300599156446702, 0.0663130243153258, 0.210355686675857,
                               0.150676668183699, 0.273313819683179,  79.2935335747134,
                               61.6778152511726};

TEST(MetaKinds, AFileMixingEveryKindIsPooledAsMetaforPoolsItsYiAndVi) {
  // The embedded CSV is read exactly as a file would be.
  const meta::ReadResult read = meta::ReadTable(MixedKinds());
  ASSERT_TRUE(read.problems.empty()) << meta::Describe(read.problems.front());
  // Exactly one column is unrecognised, "country", and it is listed rather than refused.
  EXPECT_EQ(read.unknown, std::vector<std::string>{"country"});
  ASSERT_EQ(read.studies.size(), std::size(kDefault));
  // The kind each of the 16 rows is expected to resolve to, in file order. Rows 6 and 7 are both
  // 2×2 tables; row 7 is the one with a zero cell, matching the "OR2DL zero" figures.
  const Kind kinds[] = {Kind::Means,     Kind::Smdh, Kind::T,        Kind::F,
                        Kind::P,         Kind::R,    Kind::TwoByTwo, Kind::TwoByTwo,
                        Kind::OrCi,      Kind::MdCi, Kind::MdSe,     Kind::PrePost,
                        Kind::MedianIqr, Kind::D,    Kind::G,        Kind::YiVi};
  // The table is filled once. Between cases only its rules change, and Analyse recomputes every
  // row from the same studies.
  meta::Table table;
  table.Append(read.studies);
  struct Case {
    const char* name;
    meta::convert::Options rules;
    const YiVi* expected;
    Pooled pooled;
  };
  const Case cases[] = {
      {"default", {}, kDefault, kDefaultPooled},
      {"SMDH, probit, change",
       {meta::convert::Measure::Smdh, meta::convert::Binary::Probit, meta::convert::Paired::Change},
       kOptions,
       kOptionsPooled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    table.rules = c.rules;
    const meta::Analysis a = table.Analyse();
    // The later check on rows assumes all 16 studies reached the pooled result. A refused row
    // would shift the indices.
    ASSERT_EQ(a.result.studies.size(), std::size(kDefault));
    for (std::size_t i = 0; i < a.rows.size(); ++i) {
      const std::string what = a.labels[i];
      ASSERT_FALSE(a.rows[i].bad()) << a.rows[i].problem;
      // Means under SMDH are read as smdh.
      const Kind kind =
          i == 0 && c.rules.measure == meta::convert::Measure::Smdh ? Kind::Smdh : kinds[i];
      EXPECT_EQ(a.rows[i].kind, kind) << what;
      EXPECT_FALSE(a.rows[i].rule.empty()) << what;
      ExpectClose(what + " g", a.result.studies[i].g, c.expected[i].yi);
      ExpectClose(what + " var", a.result.studies[i].var, c.expected[i].vi);
    }
    ExpectClose("fe", a.result.fixed.est, c.pooled.fe);
    ExpectClose("fe se", a.result.fixed.se, c.pooled.feSe);
    ExpectClose("re", a.result.random.est, c.pooled.re);
    ExpectClose("re se", a.result.random.se, c.pooled.reSe);
    ExpectClose("tau2", a.result.tau2, c.pooled.tau2);
    ExpectClose("I2", a.result.i2, c.pooled.i2);
    ExpectClose("Q", a.result.q, c.pooled.q);
    // What the rows say of themselves: the rule in "Kilde", the 0.5 added
    // and the estimated means in "Bemærkning".
    const auto texts = meta::ComputedTexts(a, 7, ',');
    EXPECT_EQ(texts[meta::kKildeComputed].substr(0, 10), "2×2-tabel");
    EXPECT_EQ(texts[kRemark], "en tom celle i 2×2-tabellen: 0,5 er lagt til alle fire celler");
    // Row 12 is the median and quartile study, so its remark names the estimated means and SDs.
    EXPECT_EQ(meta::ComputedTexts(a, 12, ',')[kRemark],
              "middelværdier og SD'er er skønnet ud fra medianer og kvartiler");
  }
}

// A file of good rows around bad ones: each bad row is kept, named by its
// line, column and study, and left out; the good rows are pooled.
TEST(MetaKinds, BadFiguresNameTheirRowAndColumnAndTheGoodRowsStay) {
  // header holds the columns after study. row holds the bad study's cells. problem is the exact
  // text Describe must give.
  struct Case {
    const char* name;
    const char* header;
    const char* row;
    const char* problem;  // Describe's text
  };
  const Case cases[] = {
      {"p of 0", "p,n1,n2", "0,20,20",
       "Linje 3 (X), kolonne 2 (p): p skal ligge strengt mellem 0 og 1: et p på 0 eller 1 "
       "giver intet endeligt t"},
      {"p of 1", "p,n1,n2", "1,20,20",
       "Linje 3 (X), kolonne 2 (p): p skal ligge strengt mellem 0 og 1: et p på 0 eller 1 "
       "giver intet endeligt t"},
      {"r of 1", "r,n", "1,30", "Linje 3 (X), kolonne 2 (r): r skal ligge strengt mellem −1 og 1"},
      {"r beyond -1", "r,n", "-1.2,30",
       "Linje 3 (X), kolonne 2 (r): r skal ligge strengt mellem −1 og 1"},
      {"an OR interval swapped", "or,or_low,or_high", "2,3.1,1.4",
       "Linje 3 (X), kolonne 4 (or_high): or_low og or_high er byttet om eller ens: or_low skal "
       "være mindre end or_high"},
      {"an OR interval not around it", "or,or_low,or_high", "0.9,1.2,3",
       "Linje 3 (X), kolonne 3 (or_low): intervallet or_low–or_high omslutter ikke or"},
      {"an MD interval swapped", "md,md_low,md_high,n1,n2", "2,4,1,20,20",
       "Linje 3 (X), kolonne 4 (md_high): md_low og md_high er byttet om eller ens: md_low skal "
       "være mindre end md_high"},
      {"an MD interval not around it", "md,md_low,md_high,n1,n2", "5,1,4,20,20",
       "Linje 3 (X), kolonne 4 (md_high): intervallet md_low–md_high omslutter ikke md"},
      {"a lower quartile above its median", "med1,q1_1,q3_1,n1,med2,q1_2,q3_2,n2",
       "50,52,61,35,45,38,55,40", "Linje 3 (X), kolonne 3 (q1_1): q1_1 ligger over medianen med1"},
      {"an upper quartile below its median", "med1,q1_1,q3_1,n1,med2,q1_2,q3_2,n2",
       "50,42,61,35,45,38,44,40", "Linje 3 (X), kolonne 8 (q3_2): q3_2 ligger under medianen med2"},
      {"a 2x2 table without its last cell", "ai,bi,ci,di", "10,20,5,",
       "Linje 3 (X), kolonne 5 (di): 2x2 kræver også di (kolonnerne ai, bi, ci, di)"},
      {"F negative", "F,n1,n2,sign", "-2,20,20,1",
       "Linje 3 (X), kolonne 2 (F): F må ikke være negativ"},
      {"sign neither +1 nor -1", "F,n1,n2,sign", "4,20,20,2",
       "Linje 3 (X), kolonne 5 (sign): sign skal være +1 eller −1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Builds a three-row file: A and B carry only yi and vi, and X carries only the bad figures.
    // Padding with one comma per comma in the header gives as many empty cells as header columns.
    // For "p,n1,n2" that is two commas, so "A,,,,0.1,0.02" has six fields, like the header.
    const std::string text =
        std::string("study,") + c.header + ",yi,vi\nA," +
        std::string(std::count(c.header, c.header + std::strlen(c.header), ','), ',') +
        ",0.1,0.02\nX," + c.row + ",,\nB," +
        std::string(std::count(c.header, c.header + std::strlen(c.header), ','), ',') +
        ",0.3,0.05\n";
    const meta::ReadResult r = meta::ReadTable(text);
    // The bad row gives exactly one problem; the good rows give none.
    ASSERT_EQ(r.problems.size(), 1u) << text;
    EXPECT_EQ(meta::Describe(r.problems[0]), c.problem);
    // The bad study is read and kept, not dropped while reading.
    ASSERT_EQ(r.studies.size(), 3u);
    meta::Table table;
    table.Append(r.studies);
    const meta::Analysis a = table.Analyse();
    // Only the good studies are labelled for pooling. rows still holds all three, with X second.
    EXPECT_EQ(a.labels, (std::vector<std::string>{"A", "B"}));
    // The kept bad row is marked and points at a cell, so a view can mark that cell.
    EXPECT_TRUE(a.rows[1].bad());
    EXPECT_TRUE(a.rows[1].problemCell.has_value());
  }
}

// Figures that contradict each other are flagged, not silently settled by choosing one. The t =
// 3.5 case conflicts with the means, whose t is 2.40. Giving source = t settles it. Repeated
// columns, whether under another case like "T" or an alias like "n_A", are only flagged when their
// values differ; 2.1 and 2.10 count as one value. df must equal n1 + n2 − 2, here 20 + 20 − 2 =
// 38.
TEST(MetaKinds, ContradictionsAreNamedNotResolved) {
  struct Case {
    const char* name;
    const char* text;
    const char* problem;  // Describe's text; nullptr: the row is read
  };
  const Case cases[] = {
      // d = 1.073 from the means gives t = 2.40.
      {"means and a t that contradicts them",
       "study,m1,sd1,n1,m2,sd2,n2,t\nX,5.3,2.1,10,3.1,2.0,10,3.5\n",
       "Linje 2 (X), kolonne 8 (t): means (m1, sd1, n1, m2, sd2, n2) giver g = 1,027, men t (t, "
       "n1, n2) giver g = 1,499, og forskellen er større end afrundingen af tallene forklarer; "
       "ret tallene, eller skriv i kolonnen source, hvilken slags der gælder (means eller t)"},
      {"means and a t that agree to their digits",
       "study,m1,sd1,n1,m2,sd2,n2,t\nX,5.3,2.1,10,3.1,2.0,10,2.40\n", nullptr},
      {"a t picked by source",
       "study,source,m1,sd1,n1,m2,sd2,n2,t\nX,t,5.3,2.1,10,3.1,2.0,10,3.5\n", nullptr},
      {"a yi beside another g", "study,g,n1,n2,yi,vi\nX,0.8,20,20,0.5,0.1\n",
       "Linje 2 (X), kolonne 5 (yi): g (g, n1, n2) giver g = 0,800, men yi_vi (yi, vi) giver g = "
       "0,500, og forskellen er større end afrundingen af tallene forklarer; ret tallene, eller "
       "skriv i kolonnen source, hvilken slags der gælder (g eller yi_vi)"},
      {"a column twice with other values", "study,t,n1,n2,t\nX,2.1,20,20,2.3\n",
       "Linje 2 (X), kolonne 5 (t): kolonnen t står to gange (felt 2 og 5) med forskellige "
       "værdier, '2.1' og '2.3'; ret rækken, så kun ét tal gælder"},
      {"a column twice with one value", "study,t,n1,n2,T\nX,2.1,20,20,2.10\n", nullptr},
      {"n1 beside n_A with another value", "study,t,n1,n2,n_A\nX,2.1,20,20,21\n",
       "Linje 2 (X), kolonne 5 (n_A): kolonnerne n1 og n_A er begge n1 (felt 3 og 5) med "
       "forskellige værdier, '20' og '21'; ret rækken, så kun ét tal gælder"},
      {"df that is not n1 + n2 - 2", "study,t,df,n1,n2\nX,2.1,30,20,20\n",
       "Linje 2 (X), kolonne 3 (df): df er 30, men n1 + n2 − 2 er 38; ret df, n1 eller n2"},
      {"df that is", "study,t,df,n1,n2\nX,2.1,38,20,20\n", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const meta::ReadResult r = meta::ReadTable(c.text);
    // Even a row with a contradiction is kept as a study; the problem is reported beside it.
    ASSERT_EQ(r.studies.size(), 1u);
    if (!c.problem) {
      EXPECT_TRUE(r.problems.empty()) << meta::Describe(r.problems.front());
      continue;
    }
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_EQ(meta::Describe(r.problems[0]), c.problem);
  }
}

// The file uses ';' between fields and ',' as the decimal sign. "Country" and "country" count as
// one unknown column, listed once under the first spelling. "N" and "d_nedre" are recognised,
// since neither appears in the list.
TEST(MetaKinds, UnknownColumnsAreListedOnceAndPastedHeadersReadAsFiles) {
  const meta::ReadResult r = meta::ReadTable(
      "study;Country;r;N;notes;country;d_nedre\nA;DK;0,3;50;x;DK;0,1\nB;SE;-0,2;40;y;SE;0,2\n");
  EXPECT_TRUE(r.problems.empty());
  EXPECT_EQ(r.unknown, (std::vector<std::string>{"Country", "notes"}));
  // The text changes with the count: plural for two or more, singular for one, and an empty string
  // for none.
  EXPECT_EQ(meta::UnknownColumnsText(r.unknown),
            "kolonnerne 'Country', 'notes' kendes ikke og springes over");
  EXPECT_EQ(meta::UnknownColumnsText({"x"}), "kolonnen 'x' kendes ikke og springes over");
  EXPECT_EQ(meta::UnknownColumnsText({}), "");
  // The same rows pasted with their header, tab-separated.
  const meta::ReadResult pasted =
      meta::ReadPasted("study\tCountry\tr\tN\nA\tDK\t0,3\t50\nB\tSE\t-0,2\t40\n");
  ASSERT_EQ(pasted.studies.size(), 2u);
  EXPECT_EQ(pasted.studies[0][Column::R], 0.3);
  EXPECT_EQ(pasted.studies[1][Column::N], 40);
  EXPECT_EQ(meta::EffectOf(pasted.studies[0]).kind, Kind::R);
}

TEST(MetaKinds, TheViewsShowTheColumnsInUse) {
  const auto cells = [](std::initializer_list<Study> studies) {
    // Wraps ShownCells so each check can pass a brace list of studies.
    return meta::ShownCells(std::vector<Study>(studies));
  };
  // Cells shown whatever the studies hold: the label, then the first kFirstColumns columns. Column
  // cells are numbered one past their Column index.
  std::vector<std::size_t> first = {meta::kLabelCell};
  for (std::size_t i = 0; i < meta::kFirstColumns; ++i) first.push_back(1 + i);
  std::vector<std::size_t> expected = first;
  expected.push_back(meta::kSubgroupCell);
  // With no studies, only the fixed block and the subgroup cell are shown.
  EXPECT_EQ(cells({}), expected);
  Study r;
  r[Column::R] = 0.3;
  r[Column::N] = 50;
  Study t;
  t[Column::T] = 2;
  t[Column::N1] = t[Column::N2] = 12;
  expected = first;
  expected.push_back(1 + static_cast<std::size_t>(Column::R));
  expected.push_back(1 + static_cast<std::size_t>(Column::N));
  expected.push_back(meta::kSubgroupCell);
  // For a t study beside an r study, only R and N are added after the fixed block, followed by the
  // subgroup cell.
  EXPECT_EQ(cells({t, r}), expected);
  // A row that picks its kind, or gives two, shows the kind after the label.
  Study picked = t;
  picked.source = "t";
  // A row that picks its kind, or holds two complete kinds (t and d), puts the source cell right
  // after the label.
  EXPECT_EQ(cells({picked})[1], meta::kSourceCell);
  Study two = t;
  two[Column::D] = 0.8;
  EXPECT_EQ(cells({two})[1], meta::kSourceCell);
  EXPECT_EQ(meta::CellHeading(meta::kSourceCell), "source");
}

TEST(MetaKinds, AStudyOfAKindAndTheSourceCell) {
  // The form's study: t = 2 with 12 + 12 gives g 0.7883 (var 0.1796).
  const Study t = meta::StudyOf(Kind::T, {{"t", {2, 0}}, {"n1", {12, 0}}, {"n2", {12, 0}}}, "A");
  EXPECT_EQ(t.label, "A");
  // A t row is unambiguous, so no source is stored.
  EXPECT_TRUE(t.source.empty());
  const meta::Outcome o = meta::EffectOf(t);
  ASSERT_TRUE(o.effect);
  EXPECT_NEAR(o.effect->g, 0.7883, 5e-5);
  EXPECT_NEAR(o.effect->var, 0.1796, 5e-5);
  // Means would be read as SMD: the kind is kept in the study's source.
  const Study smdh = meta::StudyOf(Kind::Smdh,
                                   {{"m1", {3, 0}},
                                    {"sd1", {0.5, 1}},
                                    {"n1", {8, 0}},
                                    {"m2", {5, 0}},
                                    {"sd2", {3, 0}},
                                    {"n2", {30, 0}},
                                    {"r", {0.2, 1}}},
                                   "B");
  EXPECT_EQ(smdh.source, "smdh");
  // r is not one of SMDH's columns, so StudyOf drops it. "smdh" is kept in source, because the
  // means alone would be read as Means.
  EXPECT_FALSE(smdh[Column::R]);  // not the kind's
  EXPECT_EQ(meta::EffectOf(smdh).kind, Kind::Smdh);
  // The source cell is edited as a text, saved after the label and read
  // back.
  meta::Table table;
  table.Append({smdh});
  // SetCell returns nullopt when it accepts the text, and the cell then reads back as set.
  EXPECT_EQ(table.SetCell(0, meta::kSourceCell, "means", ','), std::nullopt);
  EXPECT_EQ(table.CellText(0, meta::kSourceCell, ','), "means");
  EXPECT_EQ(table.Analyse().rows[0].kind, Kind::Means);
  const std::string saved = meta::WriteTable(table.studies(), ',');
  // The header starts three bytes into the text and ends at the first '\r'. Fields are separated
  // by ';', since ',' is the decimal sign, and source comes right after study.
  EXPECT_EQ(saved.substr(3, saved.find('\r') - 3), "study;source;m1;sd1;n1;m2;sd2;n2");
  const meta::ReadResult back = meta::ReadTable(saved);
  ASSERT_EQ(back.studies.size(), 1u);
  EXPECT_EQ(back.studies[0].source, "means");
  // An unknown kind marks the source cell.
  EXPECT_EQ(table.SetCell(0, meta::kSourceCell, "smd", ','), std::nullopt);
  const meta::Analysis a = table.Analyse();
  EXPECT_EQ(a.rows[0].problemCell, meta::kSourceCell);
}

}  // namespace
