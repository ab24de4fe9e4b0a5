// SPDX-License-Identifier: GPL-3.0-or-later
// The per-study results file (meta/results.h) and the tables for a paper
// (meta/papertable.h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "meta/papertable.h"
#include "meta/pool.h"
#include "meta/results.h"

namespace {

TEST(MetaResults, OneRowPerStudyInTheUsersForm) {
  meta::Result result;
  // Each study is {g, var_g, ci_low, ci_high, w_fe, w_re}, in the header's order.
  result.studies = {
      {-0.3551696409, 0.01306467554, -0.5791951152, -0.1311441667, 29.04702061, 11.85110289},
      {0.25, 0.04, -0.142, 0.642, 70.95297939, 88.14889711}};
  // The first label contains the field separator and quotes, so it must be quoted with its inner
  // quotes doubled.
  const std::vector<std::string> labels = {"Edinburgh; \"1999\"", "Umeå"};
  // The file opens with a UTF-8 byte order mark and ends lines with CRLF. A decimal comma makes
  // ";" the field separator.
  EXPECT_EQ(meta::WriteResults(labels, result, ','),
            "\xEF\xBB\xBFstudy;g;var_g;ci_low;ci_high;w_fe;w_re\r\n"
            "\"Edinburgh; \"\"1999\"\"\";-0,3551696409;0,01306467554;-0,5791951152;"
            "-0,1311441667;29,04702061;11,85110289\r\n"
            "Umeå;0,25;0,04;-0,142;0,642;70,95297939;88,14889711\r\n");
  // A decimal point makes "," the field separator. The first label is still quoted because of its
  // quote characters.
  EXPECT_EQ(meta::WriteResults(labels, result, '.'),
            "\xEF\xBB\xBFstudy,g,var_g,ci_low,ci_high,w_fe,w_re\r\n"
            "\"Edinburgh; \"\"1999\"\"\",-0.3551696409,0.01306467554,-0.5791951152,"
            "-0.1311441667,29.04702061,11.85110289\r\n"
            "Umeå,0.25,0.04,-0.142,0.642,70.95297939,88.14889711\r\n");
  // Without studies, only the BOM and the header remain.
  EXPECT_EQ(meta::WriteResults({}, meta::Result{}, ','),
            "\xEF\xBB\xBFstudy;g;var_g;ci_low;ci_high;w_fe;w_re\r\n");
}

// dat.normand1999 by REML, metafor's figures
// (data/meta/normand1999.REML.expected, normand1999.studies.expected), for
// the first two studies and the pooled lines.
meta::Result Normand() {
  meta::Result r;
  r.studies = {
      {-0.3551696409, 0.01306467554, -0.5791951152, -0.1311441667, 29.04702061, 11.85110289},
      {-0.3479400227, 0.0644688761, -0.8455890283, 0.1497089828, 5.886404768, 11.13885214}};
  // The order, matched by PooledTable's row, is {estimate, se, low, high, z, p}.
  r.fixed = {-0.4106114194, 0.06160275154, -0.5313505938,
             -0.2898722451, -6.665472064,  2.638159906e-11};
  r.random = {-0.5371082584, 0.3086614903, -1.142073663,
              0.06785714593, -1.740120732, 0.08183782058};
  r.piLow = -2.382094336;
  r.piHigh = 1.307877819;
  r.tau2 = 0.7908429138;
  r.tau = 0.8892934913;
  r.i2 = 95.49493707;
  r.h2 = 22.19724821;
  r.q = 123.7292744;
  r.qDf = 8;
  r.qP = 5.622513232e-23;
  return r;
}

using Cells = std::vector<std::string>;

TEST(MetaPaperTable, ApaTableHasEveryStudyThenThePooledLine) {
  const std::vector<std::string> labels = {"<Edinburgh> & \"Co\"", "Orpington's"};
  // The labels come back unchanged, with no escaping of <, & or quotes.
  const rtl::TextTable table = meta::ApaTable(labels, Normand(), false, ',');
  EXPECT_EQ(table.header, (Cells{"Studie", "g", "95 %-KI", "Vægt (%)"}));
  ASSERT_EQ(table.rows.size(), 3u);
  // The random-effects weights, as the forest plot's.
  EXPECT_EQ(table.rows[0], (Cells{labels[0], "-0,36", "[-0,58; -0,13]", "11,9"}));
  EXPECT_EQ(table.rows[1], (Cells{labels[1], "-0,35", "[-0,85; 0,15]", "11,1"}));
  EXPECT_EQ(table.rows[2],
            (Cells{"Samlet, tilfældige effekter (REML)", "-0,54", "[-1,14; 0,07]", "100,0"}));
  EXPECT_NE(table.note.find("Q(8) = 123,73"), std::string::npos) << table.note;
  EXPECT_NE(table.note.find("I² = 95,5 %"), std::string::npos) << table.note;

  // Where REML did not converge, the fixed effect's weights and line.
  meta::Result fixed = Normand();
  // A non-empty notConverged switches the weights and the pooled line to the fixed effect, so
  // 29.05 becomes 29,0.
  fixed.notConverged = "REML konvergerede ikke.";
  const rtl::TextTable fallback = meta::ApaTable(labels, fixed, false, '.');
  EXPECT_EQ(fallback.rows[0], (Cells{labels[0], "-0.36", "[-0.58, -0.13]", "29.0"}));
  EXPECT_EQ(fallback.rows[2], (Cells{"Samlet, fast effekt", "-0.41", "[-0.53, -0.29]", "100.0"}));

  // Studies that are not pooled keep their rows; the note says why.
  meta::Result one;
  one.studies = {Normand().studies[0]};
  // When studies are not pooled, there is no pooled row and the note is that text alone.
  one.notPooled = "Der skal mindst to studier til en samlet effekt.";
  const rtl::TextTable alone = meta::ApaTable(labels, one, false, ',');
  EXPECT_EQ(alone.rows.size(), 1u);
  EXPECT_EQ(alone.note, one.notPooled);
}

TEST(MetaPaperTable, PooledTableOneRowPerModel) {
  // One row each for the fixed effect, the random effects and the prediction interval. The SE has
  // three decimals, and p 2.6e-11 is shown as "< 0,001".
  const rtl::TextTable table = meta::PooledTable(Normand(), false, ',');
  EXPECT_EQ(table.header, (Cells{"Model", "g", "95 %-KI", "SE", "z / t", "p"}));
  ASSERT_EQ(table.rows.size(), 3u);
  EXPECT_EQ(table.rows[0],
            (Cells{"fast effekt", "-0,41", "[-0,53; -0,29]", "0,062", "z = -6,67", "< 0,001"}));
  EXPECT_EQ(table.rows[1], (Cells{"tilfældige effekter (REML)", "-0,54", "[-1,14; 0,07]", "0,309",
                                  "z = -1,74", "0,082"}));
  // The prediction row fills only its interval.
  EXPECT_EQ(table.rows[2], (Cells{"Prædiktionsinterval", "", "[-2,38; 1,31]", "", "", ""}));
  // Knapp-Hartung's t names its degrees of freedom.
  EXPECT_EQ(meta::PooledTable(Normand(), true, ',').rows[1][4], "t(8) = -1,74");
}

}  // namespace
