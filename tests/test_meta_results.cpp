// SPDX-License-Identifier: GPL-3.0-or-later
// The per-study results file (meta/results.h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "meta/pool.h"
#include "meta/results.h"

namespace {

TEST(MetaResults, OneRowPerStudyInTheUsersForm) {
  meta::Result result;
  result.studies = {
      {-0.3551696409, 0.01306467554, -0.5791951152, -0.1311441667, 29.04702061, 11.85110289},
      {0.25, 0.04, -0.142, 0.642, 70.95297939, 88.14889711}};
  const std::vector<std::string> labels = {"Edinburgh; \"1999\"", "Umeå"};
  EXPECT_EQ(meta::WriteResults(labels, result, ','),
            "\xEF\xBB\xBFstudy;g;var_g;ci_low;ci_high;w_fe;w_re\r\n"
            "\"Edinburgh; \"\"1999\"\"\";-0,3551696409;0,01306467554;-0,5791951152;"
            "-0,1311441667;29,04702061;11,85110289\r\n"
            "Umeå;0,25;0,04;-0,142;0,642;70,95297939;88,14889711\r\n");
  EXPECT_EQ(meta::WriteResults(labels, result, '.'),
            "\xEF\xBB\xBFstudy,g,var_g,ci_low,ci_high,w_fe,w_re\r\n"
            "\"Edinburgh; \"\"1999\"\"\",-0.3551696409,0.01306467554,-0.5791951152,"
            "-0.1311441667,29.04702061,11.85110289\r\n"
            "Umeå,0.25,0.04,-0.142,0.642,70.95297939,88.14889711\r\n");
  EXPECT_EQ(meta::WriteResults({}, meta::Result{}, ','),
            "\xEF\xBB\xBFstudy;g;var_g;ci_low;ci_high;w_fe;w_re\r\n");
}

}  // namespace
