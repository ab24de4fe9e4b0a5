// SPDX-License-Identifier: GPL-3.0-or-later
// The review's pictures (funnel, bubble and forests of rows) on their
// layouts and SVG text, and the report paragraph on its words.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "meta/pictures.h"
#include "meta/report.h"
#include "plot/svg.h"

namespace {

// Stands for a figure that could not be computed: an unfitted row's estimate, a missing cut-off
// estimate or an Egger result that failed.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Counts every match of `what` in `text`, overlapping ones included, so Count("aaa", "aa") is 2.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  // The next search starts one byte past the previous match rather than past its end, which is why
  // overlapping matches are counted.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// ------------------------------------------------------------ funnel plot

meta::FunnelInput ThreeStudiesAndOneFilled() {
  // Each study is {effect, standard error, filled}. Three are observed and the last one is added
  // by trim-and-fill. The largest standard error, 0.45, sets how deep the axis goes.
  meta::FunnelInput in;
  // The filled study shares se 0.3 with the second study, which is why the test expects the two to
  // sit at the same height.
  in.studies = {{0.4, 0.1, false}, {0.1, 0.3, false}, {0.8, 0.45, false}, {-0.3, 0.3, true}};
  in.pooled = 0.3;
  in.axisTitle = "g";
  return in;
}

TEST(MetaFunnel, StandardErrorGrowsDownwardsAndContoursWidenWithP) {
  const meta::FunnelInput in = ThreeStudiesAndOneFilled();
  // Lays out the plot in a 640 by 400 frame.
  const meta::FunnelLayout l = meta::LayOutFunnel(in, {640, 400});
  // There is one point per study, and the filled study is among them.
  ASSERT_EQ(l.points.size(), 4u);
  // 0.45 rounded up to a tick (within rounding: the tick comes through pow).
  EXPECT_NEAR(l.maxSe, 0.5, 1e-12);
  // Inverted: the most precise study is highest; two of equal se level.
  EXPECT_LT(l.points[0].y, l.points[1].y);
  // The order of the y values follows the standard errors 0.1 < 0.3 < 0.45.
  EXPECT_LT(l.points[1].y, l.points[2].y);
  EXPECT_DOUBLE_EQ(l.points[1].y, l.points[3].y);
  // y grows linearly with the standard error from the top of the area. se 0.1 against maxSe 0.5
  // lands one fifth of the height down.
  EXPECT_NEAR(l.points[0].y, l.area.top + 0.1 / 0.5 * l.area.height, 1e-9);
  // Maps an effect to pixels linearly across the axis range. The test uses it to check the pooled
  // line and the contour ends against the layout's own range.
  const auto xOf = [&](double g) {
    return l.area.left + (g - l.x.from) / (l.x.to - l.x.from) * l.area.width;
  };
  // The pooled line sits at the pooled estimate, 0.3.
  EXPECT_NEAR(l.pooledX, xOf(0.3), 1e-9);
  // The contours meet the bottom edge at ±z · 0.5, z two-sided for p 0.10,
  // 0.05, 0.01 (R: qnorm(c(0.95, 0.975, 0.995)) = 1.644853626951472,
  // 1.959963984540054, 2.575829303548901), as far as the frame reaches.
  const double z[] = {1.644853626951472, 1.959963984540054, 2.575829303548901};
  // There is one contour for each of the three p levels.
  ASSERT_EQ(l.contourBottomX.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // For example, at p 0.05 the contour meets the bottom at ±1.96 · 0.5, about ±0.98.
    EXPECT_NEAR(l.contourBottomX[i].first, xOf(-z[i] * 0.5), 1e-6);
    EXPECT_NEAR(l.contourBottomX[i].second, xOf(z[i] * 0.5), 1e-6);
  }
  // The 95 % contour at the bottom stays inside the axis.
  EXPECT_LE(l.x.from, -z[1] * 0.5);
  // The axis therefore spans at least [-0.98, 0.98], even though no study lies that far out.
  EXPECT_GE(l.x.to, z[1] * 0.5);
}

TEST(MetaFunnel, FilledStudiesAreOpenCirclesInBothPalettes) {
  const meta::FunnelInput in = ThreeStudiesAndOneFilled();
  // The same input is drawn on the light and the dark palette, and both must give the same marks.
  for (const plot::Palette* palette : {&plot::LightPalette(), &plot::DarkPalette()}) {
    const std::string svg = meta::FunnelSvg(in, {640, 400}, *palette);
    // There are five circles: three observed studies, the open circle of the filled study, and one
    // in the key.
    EXPECT_EQ(Count(svg, "<circle"), 3 + 1 + 1);  // studies, the filled one, its key
    // Taking away the two open circles (the filled study and its key) leaves the three observed
    // studies.
    EXPECT_EQ(Count(svg, "<circle cx=") - Count(svg, "fill=\"none\""), 3);
    // Only the observed studies take the first series' fill, so the filled study is not coloured
    // like them.
    EXPECT_EQ(Count(svg, "fill=\"" + palette->seriesA + "\""), 3);
    // The pooled line in the second series' colour; the shades on the
    // palette's own grey, so that they read on a dark background too.
    EXPECT_NE(svg.find("stroke=\"" + palette->seriesB + "\" stroke-width=\"2\""),
              std::string::npos);
    EXPECT_NE(svg.find("fill=\"" + palette->shade + "\""), std::string::npos);
    // The key's text appears only when some study was filled.
    EXPECT_NE(svg.find("tilføjet ved trim-and-fill"), std::string::npos);
  }
  // The description of the same funnel.
  const std::string words = meta::FunnelDescription(in);
  // The description counts only the three observed studies, not the filled one.
  EXPECT_EQ(words.substr(0, 30), "3 studier efter standardfejl; ");
  // The pooled 0.3 is written with a decimal comma and two decimals.
  EXPECT_NE(words.find("0,30; skygger"), std::string::npos);
  // The filled study is counted separately, in the singular.
  EXPECT_NE(words.find(" 1 studie tilføjet ved trim-and-fill (åbne cirkler)."), std::string::npos);
}

TEST(MetaFunnel, WithoutFilledStudiesTheKeyHasNoOpenCircle) {
  meta::FunnelInput in = ThreeStudiesAndOneFilled();
  // Drops the only filled study.
  in.studies.pop_back();
  const std::string svg = meta::FunnelSvg(in, {320, 280}, plot::LightPalette());
  // With no filled study, no open circle is drawn anywhere, including in the key.
  EXPECT_EQ(Count(svg, "fill=\"none\""), 0);
  EXPECT_EQ(svg.find("trim-and-fill"), std::string::npos);
}

// ------------------------------------------------------------ bubble plot

TEST(MetaBubble, AreaFollowsWeightAndTheBandSurroundsTheLine) {
  // Each point is {moderator, effect, weight}. A weight of 4 against 1 gives twice the radius,
  // because area follows weight.
  meta::BubbleInput in;
  in.points = {{0, 0.5, 4}, {5, 0.2, 1}, {10, -0.1, 0.01}};
  // Each fitted row is {moderator, line, band low, band high}. The band runs from -0.4 to 0.7,
  // which is wider than the points.
  in.fit = {{0, 0.5, 0.3, 0.7}, {5, 0.2, 0.1, 0.3}, {10, -0.1, -0.4, 0.2}};
  in.moderator = "weeks";
  in.axisTitle = "g";
  const meta::BubbleLayout l = meta::LayOutBubbles(in, {640, 400});
  ASSERT_EQ(l.radii.size(), 3u);
  // Area by weight: four times the weight, twice the radius; the lightest
  // study keeps a visible dot.
  EXPECT_DOUBLE_EQ(l.radii[0], 2 * l.radii[1]);
  // Weight 0.01 would give a tenth of the radius of weight 1. The 3-pixel floor keeps it visible,
  // and the exact compare holds because the floor is set rather than computed.
  EXPECT_EQ(l.radii[2], 3);
  EXPECT_LT(l.centres[0].x, l.centres[1].x);
  // Pixel y grows downward, so the larger effect, 0.5, has the smaller y.
  EXPECT_LT(l.centres[0].y, l.centres[1].y);  // a larger effect stands higher
  // The y axis is sized to hold the band as well as the points.
  EXPECT_LE(l.y.from, -0.4);
  EXPECT_GE(l.y.to, 0.7);
  const std::string svg = meta::BubbleSvg(in, {640, 400}, plot::DarkPalette());
  // A bubble plot has no key, so there are exactly the three study circles.
  EXPECT_EQ(Count(svg, "<circle"), 3);
  EXPECT_EQ(Count(svg, "<polygon"), 1);  // the band
  // The moderator's name is the x axis title.
  EXPECT_NE(svg.find(">weeks<"), std::string::npos);
}

// Both studies share moderator 3, so the x range would have no width. No fit is given.
TEST(MetaBubble, EqualModeratorValuesDrawThePointsWithoutALine) {
  meta::BubbleInput in;
  in.points = {{3, 0.5, 1}, {3, 0.2, 1}};
  in.moderator = "weeks";
  const meta::BubbleLayout l = meta::LayOutBubbles(in, {640, 400});
  // The layout widens the x range on both sides of 3.
  EXPECT_LT(l.x.from, 3);
  EXPECT_GT(l.x.to, 3);
  const std::string svg = meta::BubbleSvg(in, {640, 400}, plot::LightPalette());
  EXPECT_EQ(Count(svg, "<circle"), 2);
  // An empty fit draws no band.
  EXPECT_EQ(Count(svg, "<polygon"), 0);
}

// ------------------------------------------------------------ forests of rows

meta::PlotRow Row(meta::PlotRow::Kind kind, const char* label, double est = 0, double low = 0,
                  double high = 0, double weight = 0, bool marked = false) {
  // Headings and diamonds use only some of these fields; the rest stay zero.
  meta::PlotRow row;
  row.kind = kind;
  row.label = label;
  row.est = est;
  row.low = low;
  row.high = high;
  row.weight = weight;
  row.marked = marked;
  return row;
}

TEST(MetaRowForest, SubgroupBlocksEachWithTheirDiamondAndTheMarkedRow) {
  using Kind = meta::PlotRow::Kind;
  meta::RowForestInput in;
  in.title = "Forest plot efter undergrupper";
  in.labelHeading = "Studie";
  // Two subgroup blocks, each made of a heading, its studies and its diamond, followed by the
  // diamond for all studies. Study B is the marked row.
  in.rows = {Row(Kind::Heading, "aware (k = 2)"),
             Row(Kind::Study, "A", 0.1, -0.1, 0.3, 4),
             Row(Kind::Study, "B", 0.3, 0.0, 0.6, 1, true),
             Row(Kind::Diamond, "Samlet, aware", 0.15, 0.0, 0.3),
             Row(Kind::Heading, "blind (k = 1)"),
             Row(Kind::Study, "C", -0.2, -0.5, 0.1, 1),
             Row(Kind::Diamond, "Samlet, blind", -0.2, -0.5, 0.1),
             Row(Kind::Diamond, "Alle studier", 0.05, -0.1, 0.2)};
  in.reference = 0.05;
  const meta::RowForestLayout l = meta::LayOutRowForest(in);
  // There is one y for every row, headings included.
  ASSERT_EQ(l.rowY.size(), in.rows.size());
  // Headings have no estimate, so their centres are NaN.
  EXPECT_TRUE(std::isnan(l.centres[0].x));
  EXPECT_TRUE(std::isnan(l.centres[4].x));
  // C (-0.2) is left of the zero line and B (0.3) is right of it.
  EXPECT_LT(l.centres[5].x, l.zeroX);
  EXPECT_GT(l.centres[2].x, l.zeroX);
  const std::string svg = meta::RowForestSvg(in, plot::LightPalette());
  // Three diamonds are drawn as polygons; headings and studies add none.
  EXPECT_EQ(Count(svg, "<polygon"), 3);      // two subgroups' diamonds and all studies'
  // The three study squares plus one background rectangle.
  EXPECT_EQ(Count(svg, "<rect x="), 3 + 1);  // the studies' squares and the background
  // The marked study in the mark colour, its square too.
  EXPECT_EQ(Count(svg, "fill=\"" + plot::LightPalette().mark + "\""), 3);  // label, figures, square
  // The description uses decimal commas and "; " inside the interval, and notes the marked row.
  EXPECT_NE(meta::RowForestDescription(in).find("B: 0,30 [0,00; 0,60] (ændrer resultatet mest)"),
            std::string::npos);
  // A row without an estimate (a model that could not be fitted) stays a
  // row, with a dash.
  in.rows[5].est = kNaN;
  EXPECT_NE(meta::RowForestSvg(in, plot::LightPalette()).find(">–<"), std::string::npos);
}

TEST(MetaRowForest, TheRowThatChangesMost) {
  // `from` is the value rows are compared with. `cumulative` switches to steps between
  // neighbouring rows. `most` is the expected index, or none.
  struct Case {
    const char* name;
    std::vector<double> estimates;
    double from;
    bool cumulative;
    std::optional<std::size_t> most;
  };
  // Traces of the cases. First: the distances from 0.4 are 0.1, 0.3 and 0.05, giving row 1.
  // Second: the steps are 0.1, 0.5 and 0.05, giving row 2. Third: the steps from row 0 are 4.6 and
  // 0.1, giving row 1. Fourth: the NaN row is skipped, and 0.35 beats 0.05, giving row 2. Fifth:
  // one row gives none.
  const Case cases[] = {
      {"furthest from all studies", {0.5, 0.1, 0.45}, 0.4, false, 1},
      {"largest step from the row before", {0.5, 0.4, 0.9, 0.85}, 0, true, 2},
      {"the first cumulative row is never the one", {5, 0.4, 0.5}, 5, true, 1},
      {"a row not fitted is passed over", {0.5, kNaN, 0.1}, 0.45, false, 2},
      {"one row: nothing to compare", {0.5}, 0.4, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(meta::MostChanging(c.estimates, c.from, c.cumulative), c.most);
  }
}

// ------------------------------------------------------------ report paragraph

// dat.raudenbush1985 by REML (tests/data/meta/raudenbush1985_window.R):
// rma() 0.0837 [-0.0175, 0.1849], p 0.1051; Q(18) = 35.8295, p 0.0074;
// tau^2 0.0188 [0.0059, 0.1977]; I^2 41.8467 [18.3099, 88.3176] %;
// predict() -0.2036 to 0.3710; regtest() z 2.5262, p 0.0115 (2 * pnorm(-2.5262) =
// 0.011530); trimfill()
// 3 on the left, 0.0282 [-0.1170, 0.1734].
meta::ReportFigures Raudenbush() {
  // The Raudenbush figures leave Egger and trim-and-fill unset, so a case can add them or leave
  // them out.
  meta::ReportFigures f;
  f.k = 19;
  f.est = 0.0837;
  f.ciLow = -0.0175;
  f.ciHigh = 0.1849;
  f.p = 0.1051;
  // The prediction interval and the heterogeneity intervals are optional; the one-study case
  // resets them.
  f.prediction = std::pair(-0.2036, 0.3710);
  f.q = 35.8295;
  f.qDf = 18;
  f.qP = 0.0074;
  f.tau2 = 0.0188;
  f.i2 = 41.8467;
  f.tau2Interval = std::pair(0.0059, 0.1977);
  f.i2Interval = std::pair(18.3099, 88.3176);
  return f;
}

TEST(MetaReport, DanishAndEnglishSayTheSameFigures) {
  meta::ReportFigures f = Raudenbush();
  // Egger is {z, p}.
  f.egger = meta::ReportFigures::Egger{2.5262, 0.011530};
  // Trim-and-fill is {count, left side, estimate, low, high}. Here true gives "venstre side".
  f.trimFill = meta::ReportFigures::TrimFill{3, true, 0.0282, -0.1170, 0.1734};
  // Traces of the rounding: the estimate 0.0837 gives 0,08, p 0.1051 gives 0,105, Q p 0.0074 gives
  // 0,007, τ² keeps four decimals and I² one. With a decimal comma, intervals are separated by ";
  // ".
  EXPECT_EQ(meta::ReportParagraph(f, meta::Language::Danish, ','),
            "19 studier blev samlet i en model med tilfældige effekter; τ² blev estimeret med "
            "REML, og konfidensintervallet for det samlede estimat bygger på normalfordelingen "
            "(z). Det samlede estimat var 0,08 (95 %-KI [-0,02; 0,18]; p = 0,105), og 95 "
            "%-prædiktionsintervallet var [-0,20; 0,37]. Heterogeniteten var Q(18) = 35,83 (p = "
            "0,007), τ² = 0,0188 (95 %-KI [0,0059; 0,1977]) og I² = 41,8 % (95 %-KI [18,3; "
            "88,3]); intervallerne for τ² og I² er Q-profilintervaller. Eggers regressionstest "
            "for asymmetri i funnel plot gav z = 2,53 (p = 0,012). Trim-and-fill tilføjede 3 "
            "studier på venstre side, og det justerede estimat var 0,03 (95 %-KI [-0,12; "
            "0,17]).");
  // English with a point whatever the user's separator.
  EXPECT_EQ(meta::ReportParagraph(f, meta::Language::English, ','),
            "19 studies were pooled in a random-effects model; τ² was estimated by REML, and the "
            "confidence interval of the pooled estimate is based on the normal distribution (z). "
            "The pooled estimate was 0.08 (95% CI [-0.02, 0.18], p = 0.105), and the 95% "
            "prediction interval was [-0.20, 0.37]. Heterogeneity was Q(18) = 35.83 (p = "
            "0.007), τ² = 0.0188 (95% CI [0.0059, 0.1977]), and I² = 41.8% (95% CI [18.3, "
            "88.3]); the intervals for τ² and I² are Q-profile intervals. Egger's regression "
            "test for funnel plot asymmetry gave z = 2.53 (p = 0.012). Trim-and-fill added 3 "
            "studies on the left side, giving an adjusted estimate of 0.03 (95% CI [-0.12, "
            "0.17]).");
}

// `change` edits the Raudenbush figures for one case. Captureless lambdas convert to the function
// pointer.
TEST(MetaReport, WhatIsLeftOutAndWhatTheChoicesSay) {
  struct Case {
    const char* name;
    void (*change)(meta::ReportFigures&);
    meta::Language language;
    std::vector<std::string> has, hasNot;
  };
  // In the first case Egger and trim-and-fill are unset, so the paragraph ends after the Q-profile
  // sentence.
  const Case cases[] = {
      {"bias tab not computed: no Egger, no trim-and-fill",
       [](meta::ReportFigures&) {},
       meta::Language::Danish,
       {"Q-profilintervaller."},
       {"Egger", "Trim-and-fill"}},
      {"Knapp–Hartung and another estimator",
       [](meta::ReportFigures& f) {
         // Knapp–Hartung replaces the "(z)" wording with the t distribution.
         f.knappHartung = true;
         // The estimator's name is written as given.
         f.estimator = "PM";
       },
       meta::Language::English,
       {"estimated by PM", "Knapp–Hartung method (t distribution with k − 1 degrees of freedom)"},
       {"(z)"}},
      {"a level of 90 %",
       [](meta::ReportFigures& f) { f.level = 90; },
       meta::Language::Danish,
       {"(90 %-KI", "90 %-prædiktionsintervallet"},
       {"95 %"}},
      {"a level of 99.5 %",
       [](meta::ReportFigures& f) { f.level = 99.5; },
       meta::Language::English,
       {"(99.5% CI", "99.5% prediction"},
       {}},
      {"one study: no prediction interval, no heterogeneity intervals",
       [](meta::ReportFigures& f) {
         // With k 1 the Danish noun is singular, and every optional interval is reset.
         f.k = 1;
         f.prediction.reset();
         f.tau2Interval.reset();
         f.i2Interval.reset();
       },
       meta::Language::Danish,
       {"1 studie blev samlet"},
       {"prædiktion", "Q-profil"}},
      {"trim-and-fill adds none",
       [](meta::ReportFigures& f) {
         // When trim-and-fill adds no studies, the paragraph names no side.
         f.trimFill = meta::ReportFigures::TrimFill{0, false, 0.08, -0.02, 0.18};
       },
       meta::Language::English,
       {"Trim-and-fill added no studies."},
       {"right side"}},
      {"a figure that could not be computed",
       [](meta::ReportFigures& f) {
         // NaN figures are printed as "ikke beregnet", never as the raw "nan".
         f.egger = meta::ReportFigures::Egger{kNaN, kNaN};
       },
       meta::Language::Danish,
       {"z = ikke beregnet"},
       {"nan"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    meta::ReportFigures f = Raudenbush();
    c.change(f);
    const std::string text = meta::ReportParagraph(f, c.language, ',');
    for (const std::string& part : c.has) EXPECT_NE(text.find(part), std::string::npos) << part;
    for (const std::string& part : c.hasNot) EXPECT_EQ(text.find(part), std::string::npos) << part;
  }
  // Default-constructed figures give no paragraph at all.
  meta::ReportFigures none;
  EXPECT_EQ(meta::ReportParagraph(none, meta::Language::Danish, ','), "");
}

}  // namespace
