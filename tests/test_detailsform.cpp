// SPDX-License-Identifier: GPL-3.0-or-later
// The details window's rules, once, on a view that only remembers: what each
// computation shows, hides and enables, the report lines with d or g, what
// each button copies or adds, and the overlap where the window draws it. The
// views' own tests only show that their adapters apply these calls.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/calculator.h"
#include "core/detailsform.h"
#include "effect/effect.h"
#include "effect/equivalence.h"
#include "effect/text.h"
#include "tests/support/recorded_view.h"

namespace {

using core::DetailsForm;

// The window on a view that only remembers, with what it hands on.
struct Window {
  explicit Window(DetailsForm::Overlap overlap = DetailsForm::Overlap::Drawn, char separator = '.')
      : view(Separated(separator)), form(view, Links(), overlap) {}

  DetailsForm::Links Links() {
    DetailsForm::Links links;
    links.copy = [this](const std::string& text) { copied.push_back(text); };
    links.plan = [this] { ++planned; };
    links.logNumber = [] { return 7; };
    links.addStudy = [this](const meta::Study& study) { added.push_back(study); };
    return links;
  }
  static testsupport::RecordedView Separated(char separator) {
    testsupport::RecordedView view;
    view.separator = separator;
    return view;
  }
  bool Shown(std::string_view c) const { return view.At(c).visible.value_or(true); }
  bool Enabled(std::string_view c) const { return view.At(c).enabled.value_or(true); }
  std::string Caption(std::string_view c) const { return view.At(c).caption.value_or(""); }

  testsupport::RecordedView view;
  std::vector<std::string> copied;
  std::vector<meta::Study> added;
  int planned = 0;
  DetailsForm form;
};

effect::Inputs UnderGauss(effect::Inputs inputs) {
  inputs.principle = effect::Principle::Gauss;
  return inputs;
}

// What each kind of computation shows and enables.
struct Rule {
  const char* name;
  std::optional<effect::Inputs> inputs;
  bool figures;               // the figures, the post hoc note, the choice of d or g
  bool gauss;                 // the note that sigma is estimated
  std::string_view sizeNote;  // empty: hidden
  bool lines;                 // the report lines and their copy buttons
  std::string_view noReport;  // why there are no lines; empty: hidden
};

const Rule kRules[] = {
    {"nothing computed", std::nullopt, false, false, "", false, ""},
    {"two groups of 20", effect::TwoGroups(1.125, 20, 20), true, false, "", true, ""},
    {"under Gauss", UnderGauss(effect::TwoGroups(1.125, 20, 20)), true, true, "", true, ""},
    {"sizes not given", effect::TwoGroupsWithoutSizes(1), true, false, "", false,
     effect::kNoReportWithoutSizes},
    {"d = 0", effect::TValueTwoGroups(0, std::int64_t{38}), true, false, effect::kNoEffectNote,
     true, ""},
    {"beyond the largest size", effect::TwoGroupsWithoutSizes(1e-5), true, false,
     effect::kBeyondLargestSizeNote, false, effect::kNoReportWithoutSizes},
};

TEST(DetailsForm, WhatEachComputationShows) {
  for (const Rule& rule : kRules) {
    SCOPED_TRACE(rule.name);
    // Shown after another computation too, so that nothing stays from it.
    for (const std::optional<effect::Inputs>& before :
         {std::optional<effect::Inputs>(), std::optional(effect::OneGroup(0.5, 10)),
          std::optional(UnderGauss(effect::TwoGroups(1, 2, 2)))}) {
      Window w;
      w.form.Show(before);
      w.form.Show(rule.inputs);
      EXPECT_EQ(w.Shown("NothingLabel"), !rule.figures);
      for (const char* part : {"FiguresPanel", "PostHocNote", "ReportChoice", "OverlapPanel"}) {
        EXPECT_EQ(w.Shown(part), rule.figures) << part;
      }
      for (const char* button : {"KopierButton", "KopierVaerdierButton", "FoejButton"}) {
        EXPECT_EQ(w.Enabled(button), rule.figures) << button;
      }
      EXPECT_EQ(w.Shown("GaussNote"), rule.gauss);
      EXPECT_EQ(w.Shown("SizeNote"), !rule.sizeNote.empty());
      EXPECT_EQ(w.Caption("SizeNote"), rule.sizeNote);
      EXPECT_EQ(w.Shown("ReportPanel"), rule.lines);
      EXPECT_EQ(w.Enabled("KopierDanskButton"), rule.lines);
      EXPECT_EQ(w.Enabled("KopierApaButton"), rule.lines);
      EXPECT_EQ(w.Shown("NoReportNote"), !rule.noReport.empty());
      EXPECT_EQ(w.Caption("NoReportNote"), rule.noReport);
      if (!rule.lines) {
        EXPECT_EQ(w.Caption("ReportDanish"), "");
        EXPECT_EQ(w.Caption("ReportApa"), "");
      }
      // "Planlæg…" is always there: it plans without a computation too.
      EXPECT_TRUE(w.view.Usable("PlanlaegButton"));
    }
  }
}

// d = 1.125 with 20 + 20 under a comma: g 1.10262, the interval of d 0.449537
// to 1.787728, sizes 14, 18 and 22 (mpmath 1.3, see tests/test_effect.cpp).
TEST(DetailsForm, FiguresInTheUsersSeparator) {
  Window w(DetailsForm::Overlap::Drawn, ',');
  w.form.Show(effect::TwoGroups(1.125, 20, 20));
  EXPECT_EQ(w.Caption("ValueD"), "1,125");
  EXPECT_EQ(w.Caption("ValueMagnitude"), "stor");
  EXPECT_EQ(w.Caption("ValueG"), "1,103");
  EXPECT_EQ(w.Caption("ValueIntervalD"), "0,450 til 1,788");
  EXPECT_EQ(w.Caption("ValueSize095"), "22");
  EXPECT_EQ(w.Caption("CaptionSize080"), "Antal pr. gruppe for styrke 0,80");
  // Every label of the list is set, and only the list's labels.
  for (const effect::DetailEntry& entry :
       effect::DetailEntries(effect::Compute(effect::TwoGroups(1.125, 20, 20)), ',')) {
    if (!entry.object.empty()) {
      EXPECT_EQ(w.Caption(entry.object), entry.text) << entry.object;
    }
  }
  // One group: its caption counts everyone.
  w.form.Show(effect::OneGroup(0.5, 10));
  EXPECT_EQ(w.Caption("CaptionSize080"), "Antal for styrke 0,80");
}

// t(38) = 2.41 from 20 and 20 (R 4.2, see tests/test_effect.cpp): d 0.7621
// from 0.1146 to 1.4003, g 0.7470 from 0.1123 to 1.3725, p 0.0209.
TEST(DetailsForm, ReportLinesGiveDOrGAsChosen) {
  Window w(DetailsForm::Overlap::Drawn, ',');
  w.form.Show(effect::TValueTwoGroups(2.41, 20, 20));
  const std::string danishD = "t(38) = 2,41; p = 0,021; d = 0,76; 95 %-KI [0,11; 1,40]";
  const std::string danishG = "t(38) = 2,41; p = 0,021; g = 0,75; 95 %-KI [0,11; 1,37]";
  EXPECT_EQ(w.Caption("ReportDanish"), danishD);
  EXPECT_EQ(w.Caption("ReportApa"), "t(38) = 2.41, p = .021, d = 0.76, 95% CI [0.11, 1.40]");
  EXPECT_EQ(w.form.Reported(), effect::Reported::D);

  w.form.Handle("ChoiceD", 0);  // the button left reports nothing
  w.form.Handle("ChoiceG", 1);
  EXPECT_EQ(w.form.Reported(), effect::Reported::G);
  EXPECT_EQ(w.Caption("ReportDanish"), danishG);
  EXPECT_EQ(w.Caption("ReportApa"), "t(38) = 2.41, p = .021, g = 0.75, 95% CI [0.11, 1.37]");
  // The choice lasts through nothing and a new computation.
  w.form.Show(std::nullopt);
  w.form.Show(effect::TValueTwoGroups(2.41, 20, 20));
  EXPECT_EQ(w.Caption("ReportDanish"), danishG);

  // g needs two degrees of freedom; d has its line with one.
  w.form.Show(effect::TValueOneGroup(2, 1));
  EXPECT_FALSE(w.Shown("ReportPanel"));
  EXPECT_EQ(w.Caption("NoReportNote"), effect::kNoReportWithoutG);
  EXPECT_FALSE(w.Enabled("KopierDanskButton"));
  w.form.Handle("ChoiceD", 1);
  EXPECT_TRUE(w.Shown("ReportPanel"));
  EXPECT_FALSE(w.Shown("NoReportNote"));
  EXPECT_TRUE(w.Enabled("KopierApaButton"));
}

TEST(DetailsForm, EachCopyButtonCopiesItsText) {
  Window w;
  // Nothing to copy before a computation, even if a click gets through.
  for (const char* button :
       {"KopierButton", "KopierVaerdierButton", "KopierDanskButton", "KopierApaButton"}) {
    w.form.Handle(button);
  }
  EXPECT_TRUE(w.copied.empty());

  w.form.Show(effect::TValueTwoGroups(2.41, 20, 20));
  const auto entries =
      effect::DetailEntries(effect::Compute(effect::TValueTwoGroups(2.41, 20, 20)), '.');
  w.form.Handle("KopierButton");
  w.form.Handle("KopierVaerdierButton");
  w.form.Handle("KopierDanskButton");
  w.form.Handle("KopierApaButton");
  w.form.Handle("ChoiceG", 1);
  w.form.Handle("KopierApaButton");
  ASSERT_EQ(w.copied.size(), 5u);
  EXPECT_EQ(w.copied[0], effect::ClipboardText(entries));
  EXPECT_EQ(w.copied[0].substr(0, 11), "d\tg\td_nedre");
  EXPECT_EQ(w.copied[1], effect::ClipboardValues(entries));
  EXPECT_EQ(w.copied[2], "t(38) = 2.41, p = 0.021, d = 0.76, 95 %-KI [0.11, 1.40]");
  EXPECT_EQ(w.copied[3], "t(38) = 2.41, p = .021, d = 0.76, 95% CI [0.11, 1.40]");
  EXPECT_EQ(w.copied[4], "t(38) = 2.41, p = .021, g = 0.75, 95% CI [0.11, 1.37]");

  // Without report lines their buttons copy nothing; the figures still go.
  w.copied.clear();
  w.form.Show(effect::TwoGroupsWithoutSizes(1));
  w.form.Handle("KopierDanskButton");
  w.form.Handle("KopierApaButton");
  EXPECT_TRUE(w.copied.empty());
  w.form.Handle("KopierVaerdierButton");
  EXPECT_EQ(w.copied.size(), 1u);
}

// A study goes under the log number; one the table cannot take is named in
// a box instead, with the reason.
TEST(DetailsForm, AddingToTheMetaAnalysis) {
  Window w;
  w.form.Handle("FoejButton");  // nothing computed: nothing happens
  EXPECT_TRUE(w.added.empty());
  EXPECT_TRUE(w.view.messages.empty());

  w.form.Show(effect::TwoGroups(1.125, 20, 20));
  w.form.Handle("FoejButton");
  ASSERT_EQ(w.added.size(), 1u);
  EXPECT_EQ(w.added[0].label, "Nr. 7");
  EXPECT_TRUE(w.view.messages.empty());

  w.form.Show(effect::TwoGroupsWithoutSizes(1));
  w.form.Handle("FoejButton");
  EXPECT_EQ(w.added.size(), 1u);
  ASSERT_EQ(w.view.messages.size(), 1u);
  EXPECT_EQ(w.view.messages[0],
            (testsupport::RecordedView::Message{
                core::MessageKind::Information, "Vimra2",
                "Beregningen kan ikke føjes til metaanalysen: den kræver antal observationer."}));
}

TEST(DetailsForm, PlanningStartsFromTheReportedEffect) {
  Window w;
  w.form.Handle("PlanlaegButton");
  EXPECT_EQ(w.planned, 1);
  // g = J(38) d for 1.125 with 20 + 20 is 1.1026242024 (mpmath, see
  // tests/test_effect.cpp); without a g the planning takes d.
  const effect::Inputs two = effect::TwoGroups(1.125, 20, 20);
  EXPECT_DOUBLE_EQ(core::PlanningEffect(two, effect::Reported::D), 1.125);
  EXPECT_NEAR(core::PlanningEffect(two, effect::Reported::G), 1.1026242024, 1e-9);
  EXPECT_DOUBLE_EQ(core::PlanningEffect(effect::TValueOneGroup(2, 1), effect::Reported::G),
                   effect::TValueOneGroup(2, 1).d);
  EXPECT_EQ(core::PlanningEffect(std::nullopt, effect::Reported::G), 0);
}

// The desktop's window draws the overlap beside the figures; the page's has
// no such place, and the form names none of its controls there.
TEST(DetailsForm, OverlapWhereTheWindowDrawsIt) {
  Window drawn(DetailsForm::Overlap::Drawn, ',');
  drawn.form.Show(effect::TwoGroups(0.5, 10, 10));
  ASSERT_TRUE(drawn.view.At("OverlapPicture").picture);
  EXPECT_EQ(drawn.view.At("OverlapPicture").picture->description.rfind("To normalfordelinger", 0),
            0u);
  EXPECT_FALSE(drawn.view.At("OverlapPicture").picture->svg.empty());
  const std::string words = drawn.Caption("OverlapText");
  EXPECT_EQ(std::count(words.begin(), words.end(), '\n'), 2) << words;
  EXPECT_NE(words.find(','), std::string::npos) << words;

  Window absent(DetailsForm::Overlap::Absent);
  absent.form.Show(effect::TwoGroups(0.5, 10, 10));
  absent.form.Show(std::nullopt);
  for (const auto& [name, state] : absent.view.Controls()) {
    EXPECT_EQ(name.find("Overlap"), std::string::npos) << name;
  }
}

// Two groups given by their means, SDs and sizes, as the main window hands
// them on: d with the pooled SD, and the summary behind it.
effect::Inputs Summarised(double meanA, double sdA, std::int64_t nA, double meanB, double sdB,
                          std::int64_t nB) {
  const double a = static_cast<double>(nA), b = static_cast<double>(nB);
  const double pooled = std::sqrt(((a - 1) * sdA * sdA + (b - 1) * sdB * sdB) / (a + b - 2));
  effect::Inputs inputs = effect::TwoGroups((meanA - meanB) / pooled, nA, nB);
  inputs.summary = effect::Inputs::Summary{meanA, meanB, sdA, sdB};
  return inputs;
}

// The level field: the intervals of d and g, their captions and the report
// lines follow a valid level; any other text is named at the field, and the
// intervals stay at 95 % and say so.
TEST(DetailsForm, TheLevelFieldSetsTheIntervals) {
  struct Case {
    const char* text;
    char separator;
    double level;         // the level the intervals use
    const char* caption;  // CaptionIntervalD
    const char* problem;  // empty: none
  };
  const Case cases[] = {
      {"90", '.', 0.90, "90 %-konfidensinterval for d", ""},
      {"99,9", ',', 0.999, "99,9 %-konfidensinterval for d", ""},
      {"50 %", '.', 0.50, "50 %-konfidensinterval for d", ""},
      {"99.9", ',', 0.95, "95 %-konfidensinterval for d",
       "Konfidensniveau: '99.9' er ikke et tal. Intervallerne bruger 95 %."},
      {"49.9", '.', 0.95, "95 %-konfidensinterval for d",
       "Konfidensniveau: skal ligge fra 50 til 99.9 %. Intervallerne bruger 95 %."},
      {"100", '.', 0.95, "95 %-konfidensinterval for d",
       "Konfidensniveau: skal ligge fra 50 til 99.9 %. Intervallerne bruger 95 %."},
      {"0.95", '.', 0.95, "95 %-konfidensinterval for d",
       "Konfidensniveau: skal ligge fra 50 til 99.9 %. Intervallerne bruger 95 %."},
      {"", ',', 0.95, "95 %-konfidensinterval for d",
       "Konfidensniveau: skriv et niveau fra 50 til 99,9 %. Intervallerne bruger 95 %."},
  };
  const effect::Inputs inputs = effect::TValueTwoGroups(2.41, 20, 20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Window w(DetailsForm::Overlap::Drawn, c.separator);
    EXPECT_EQ(w.view.At("LevelEdit").text, "95");  // the default, set by the form
    EXPECT_TRUE(w.Shown("LevelPanel"));            // before any computation too
    w.form.Show(inputs);
    w.view["LevelEdit"].text = c.text;
    w.form.Handle("LevelEdit");
    EXPECT_DOUBLE_EQ(w.form.Level(), c.level);
    EXPECT_EQ(w.Shown("LevelProblem"), *c.problem != '\0');
    EXPECT_EQ(w.Caption("LevelProblem"), c.problem);
    EXPECT_EQ(w.Caption("CaptionIntervalD"), c.caption);
    EXPECT_EQ(w.view.At("ValueIntervalD").accessibleName, c.caption);
    // The copied columns keep their names; the copy buttons name the level.
    const std::string level = std::string(c.caption).substr(0, std::string(c.caption).find('-'));
    for (const char* button : {"KopierButton", "KopierVaerdierButton"}) {
      EXPECT_NE(
          w.view.At(button).toolTip.value_or("").find(
              "Intervallerne (d_nedre, d_øvre, g_nedre, g_øvre) er " + level + "-intervaller."),
          std::string::npos)
          << button;
    }
    effect::Inputs atLevel = inputs;
    atLevel.level = c.level;
    const effect::Figures figures = effect::Compute(atLevel);
    for (const effect::DetailEntry& entry : effect::DetailEntries(figures, c.separator)) {
      if (!entry.object.empty()) {
        EXPECT_EQ(w.Caption(entry.object), entry.text) << entry.object;
      }
    }
    EXPECT_EQ(w.Caption("ReportDanish"),
              effect::Report(figures, effect::Reported::D, c.separator).danish);
    // A new computation keeps the field's level.
    w.form.Show(effect::TwoGroups(0.5, 30, 30));
    EXPECT_DOUBLE_EQ(w.form.Level(), c.level);
  }
  // The report line names the level (t(38) = 2.41 from 20 and 20).
  Window w(DetailsForm::Overlap::Drawn, ',');
  w.form.Show(inputs);
  w.view["LevelEdit"].text = "90";
  w.form.Handle("LevelEdit");
  EXPECT_NE(w.Caption("ReportDanish").find("; 90 %-KI ["), std::string::npos)
      << w.Caption("ReportDanish");
  EXPECT_NE(w.Caption("ReportApa").find(", 90% CI ["), std::string::npos) << w.Caption("ReportApa");
}

// Welch's section needs both SDs: two groups from means and SDs with their
// sizes. Its figures are effect/equivalence.h's, at the field's level.
TEST(DetailsForm, WelchWhereBothSdsAreKnown) {
  struct Case {
    const char* name;
    effect::Inputs inputs;
    bool welch;
  };
  effect::Inputs oneGroup = effect::OneGroup(0.2, 30);
  oneGroup.summary = effect::Inputs::Summary{0.2, 0, 1, 0};
  const Case cases[] = {
      {"means and SDs", Summarised(5.25, 0.95, 95, 5.22, 0.83, 89), true},
      {"a t value", effect::TValueTwoGroups(2.41, 20, 20), false},
      {"d without means", effect::TwoGroups(0.5, 20, 20), false},
      {"one group", oneGroup, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window w(DetailsForm::Overlap::Drawn, ',');
    w.form.Show(c.inputs);
    // Shown on request only, so that the window stays low.
    EXPECT_FALSE(w.Shown("WelchPanel"));
    EXPECT_FALSE(w.Shown("EquivalenceInputs"));
    EXPECT_EQ(w.Caption("MereButton"), "Vis &Welch og ækvivalens");
    w.form.Handle("MereButton");
    EXPECT_EQ(w.Caption("MereButton"), "Skjul &Welch og ækvivalens");
    EXPECT_TRUE(w.Shown("EquivalenceInputs"));
    EXPECT_EQ(w.Shown("WelchHeading"), c.welch);
    EXPECT_EQ(w.Shown("WelchPanel"), c.welch);
    w.form.Show(std::nullopt);
    EXPECT_FALSE(w.Shown("WelchPanel"));
    EXPECT_FALSE(w.Enabled("MereButton"));
    w.form.Show(c.inputs);
    w.form.Handle("MereButton");
    EXPECT_FALSE(w.Shown("WelchPanel"));
    EXPECT_FALSE(w.Shown("EquivalenceInputs"));
  }
  Window w(DetailsForm::Overlap::Drawn, ',');
  w.form.Handle("MereButton");
  w.view["LevelEdit"].text = "99";
  w.form.Handle("LevelEdit");
  w.form.Show(cases[0].inputs);
  const effect::GroupSummary a{5.25, 0.95, 95}, b{5.22, 0.83, 89};
  const effect::AverageVarianceD smdh = effect::AverageVarianceSmd(a, b, 0.99);
  // Welch's t 0.2284793545 on 181.1343672 degrees of freedom, p 0.8195313412
  // (mpmath, tests/data/details_equivalence_values.py).
  EXPECT_EQ(w.Caption("ValueWelchT"), "0,228");
  EXPECT_EQ(w.Caption("ValueWelchDf"), "181,13");
  EXPECT_EQ(w.Caption("ValueWelchP"), "0,8195");
  EXPECT_EQ(w.Caption("ValueSmdh"), effect::Fixed(*smdh.d.value, 3, ','));
  EXPECT_EQ(w.Caption("ValueIntervalSmdh"), effect::Fixed(*smdh.lower.value, 3, ',') + " til " +
                                                effect::Fixed(*smdh.upper.value, 3, ','));
  EXPECT_EQ(w.Caption("ValueSeSmdh"), effect::Fixed(*smdh.se.value, 4, ','));
  EXPECT_EQ(w.Caption("CaptionIntervalSmdh"), "99 %-konfidensinterval for d (SMDH)");
  // Similar variances: Student and Welch agree, and nothing is said.
  EXPECT_FALSE(w.Shown("WelchNote"));

  // Variances 4 and 1 with sizes 10 and 40: Student's test leans on a
  // variance it does not have, and the window says so.
  w.form.Show(Summarised(1, 2, 10, 0, 1, 40));
  w.form.Handle("MereButton");  // the warning shows with the section hidden too
  EXPECT_FALSE(w.Shown("WelchPanel"));
  EXPECT_TRUE(w.Shown("WelchNote"));
  EXPECT_NE(w.Caption("WelchNote").find("over dobbelt så stor"), std::string::npos);
  // p on either side of alpha: Student's p 0.0021, Welch's 0.0732 for 1.5/2
  // against 0/0.8 with 8 and 30 (mpmath, as above).
  w.form.Show(Summarised(1.5, 2, 8, 0, 0.8, 30));
  EXPECT_NE(w.Caption("WelchNote").find("hver sin side af α = 0,05"), std::string::npos)
      << w.Caption("WelchNote");
}

// The equivalence test as the window shows it, against mpmath (see
// tests/data/details_equivalence_values.py): bounds d -0.43 to 0.43 for
// 5.25/0.95/95 against 5.22/0.83/89 by Welch and by Student, and d = 0.2 in
// one group of 30 against -0.5 to 0.5.
TEST(DetailsForm, EquivalenceAsTheWindowShowsIt) {
  struct Case {
    const char* name;
    effect::Inputs inputs;
    bool welch;
    const char *lower, *upper;
    const char *boundsD, *boundsRaw, *tostLower, *tostUpper, *interval, *conclusion;
  };
  const Case cases[] = {
      {"Welch", Summarised(5.25, 0.95, 95, 5.22, 0.83, 89), true, "-0,43", "", "-0,430 til 0,430",
       "-0,3836 til 0,3836", "t(181,13) = 3,150; p = 0,0010", "t(181,13) = -2,693; p = 0,0039",
       "-0,1871 til 0,2471", "Ækvivalent"},
      {"Student", Summarised(5.25, 0.95, 95, 5.22, 0.83, 89), false, "-0,43", "0,43",
       "-0,430 til 0,430", "-0,3844 til 0,3844", "t(182) = 3,142; p = 0,0010",
       "t(182) = -2,687; p = 0,0039", "-0,1880 til 0,2480", "Ækvivalent"},
      {"one group", effect::OneGroup(0.2, 30), false, "", "0,5", "-0,500 til 0,500", "",
       "t(29) = 3,834; p = 0,0003", "t(29) = -1,643; p = 0,0556", "-0,110 til 0,510", "Uafklaret"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window w(DetailsForm::Overlap::Drawn, ',');
    w.form.Show(c.inputs);
    w.form.Handle("MereButton");
    EXPECT_TRUE(w.Shown("EquivalenceInputs"));
    EXPECT_FALSE(w.Shown("EquivalencePanel"));  // no bounds yet: a line says what to do
    EXPECT_TRUE(w.Shown("EquivalenceNote"));
    w.view["BoundLowerEdit"].text = c.lower;
    w.form.Handle("BoundLowerEdit");
    w.view["BoundUpperEdit"].text = c.upper;
    w.form.Handle("BoundUpperEdit");
    if (c.welch) {
      w.view["TestWelch"].checked = true;
      w.form.Handle("TestWelch", 1);
    }
    EXPECT_TRUE(w.Shown("EquivalencePanel"));
    EXPECT_FALSE(w.Shown("EquivalenceNote"));
    EXPECT_EQ(w.Caption("ValueBoundsD"), c.boundsD);
    EXPECT_EQ(w.Shown("ValueBoundsRaw"), *c.boundsRaw != '\0');
    if (*c.boundsRaw != '\0') {
      EXPECT_EQ(w.Caption("ValueBoundsRaw"), c.boundsRaw);
    }
    EXPECT_EQ(w.Caption("ValueTostLower"), c.tostLower);
    EXPECT_EQ(w.Caption("ValueTostUpper"), c.tostUpper);
    EXPECT_EQ(w.Caption("ValueTostInterval"), c.interval);
    EXPECT_EQ(w.Caption("EquivalenceConclusion").rfind(c.conclusion, 0), 0u)
        << w.Caption("EquivalenceConclusion");
    EXPECT_TRUE(w.Shown("EquivalenceReport"));
    w.form.Handle("KopierTostDanskButton");
    w.form.Handle("KopierTostApaButton");
    ASSERT_EQ(w.copied.size(), 2u);
    EXPECT_EQ(w.copied[0], w.Caption("TostDanish"));
    EXPECT_EQ(w.copied[1], w.Caption("TostApa"));
    EXPECT_EQ(w.copied[0].rfind("TOST: t(", 0), 0u) << w.copied[0];
    EXPECT_NE(w.copied[1].find("90% CI ["), std::string::npos) << w.copied[1];
  }
  // The worked example, whole: Welch's larger p is the upper test's.
  Window w(DetailsForm::Overlap::Drawn, '.');
  w.form.Show(cases[0].inputs);
  w.form.Handle("MereButton");
  w.view["BoundLowerEdit"].text = "-0.43";
  w.form.Handle("BoundLowerEdit");
  w.form.Handle("TestWelch", 1);
  EXPECT_EQ(w.Caption("TostApa"),
            "TOST: t(181.13) = -2.69, p = .004, 90% CI [-0.19, 0.25], bounds [-0.38, 0.38]");
  EXPECT_EQ(w.Caption("EquivalenceConclusion"),
            "Ækvivalent: begge ensidede test afviser, og intervallet ligger inden for grænserne "
            "-0.38 til 0.38.");
}

// What the computation cannot give is not offered: raw bounds need means,
// Welch two SDs; bounds that are no numbers, or not lower below upper, are
// named; the bounds in raw units convert to d.
TEST(DetailsForm, EquivalenceChoicesAndBadBounds) {
  Window w(DetailsForm::Overlap::Drawn, ',');
  w.form.Handle("MereButton");
  w.form.Show(effect::TwoGroupsWithoutSizes(0.5));  // no t test: no equivalence test
  for (const char* part : {"EquivalenceHeading", "EquivalenceInputs", "BoundsUnit",
                           "EquivalenceTest", "EquivalencePanel", "EquivalenceReport"}) {
    EXPECT_FALSE(w.Shown(part)) << part;
  }
  w.form.Show(Summarised(10, 2, 20, 9, 2, 20));
  w.view["BoundsInRaw"].checked = true;
  w.form.Handle("BoundsInRaw", 1);
  w.form.Handle("TestWelch", 1);
  w.view["BoundLowerEdit"].text = "-1,5";
  w.view["BoundUpperEdit"].text = "2";
  w.form.Handle("BoundUpperEdit");
  // Raw -1.5 to 2 with SD 2 are d -0.75 to 1 (Welch's SD is 2 as well).
  EXPECT_EQ(w.Caption("ValueBoundsD"), "-0,750 til 1,000");
  EXPECT_EQ(w.Caption("ValueBoundsRaw"), "-1,5000 til 2,0000");
  EXPECT_EQ(w.Caption("CaptionTostInterval"),
            "90 %-konfidensinterval (1 − 2α) for forskellen i middelværdier");

  // A t value has neither: the window falls back to d and Student.
  w.form.Show(effect::TValueTwoGroups(2.41, 20, 20));
  EXPECT_FALSE(w.Enabled("BoundsInRaw"));
  EXPECT_FALSE(w.Enabled("TestWelch"));
  EXPECT_EQ(w.view.At("BoundsInD").checked, true);
  EXPECT_EQ(w.view.At("TestStudent").checked, true);
  EXPECT_EQ(w.Caption("ValueBoundsD"), "-1,500 til 2,000");
  EXPECT_EQ(w.Caption("CaptionTostInterval"), "90 %-konfidensinterval (1 − 2α) for d");
  // The user's choices wait for a computation that can take them; the
  // desktop shows nothing between two computations, which must not lose them.
  w.form.Show(std::nullopt);
  w.form.Show(Summarised(10, 2, 20, 9, 2, 20));
  EXPECT_EQ(w.view.At("BoundsInRaw").checked, true);
  EXPECT_EQ(w.view.At("TestWelch").checked, true);
  w.form.Show(effect::TValueTwoGroups(2.41, 20, 20));

  struct Bad {
    const char *lower, *upper, *note;
  };
  const Bad bad[] = {
      {"x", "1", "Nedre grænse: 'x' er ikke et tal."},
      {"-1", "1.0", "Øvre grænse: '1.0' er ikke et tal."},
      {"1", "-1", "Grænserne: den nedre skal ligge under den øvre."},
      {"0", "", "Grænserne: den nedre skal ligge under den øvre."},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(std::string(b.lower) + " / " + b.upper);
    w.view["BoundLowerEdit"].text = b.lower;
    w.view["BoundUpperEdit"].text = b.upper;
    w.form.Handle("BoundLowerEdit");
    EXPECT_EQ(w.Caption("EquivalenceNote"), b.note);
    EXPECT_FALSE(w.Shown("EquivalencePanel"));
    EXPECT_FALSE(w.Shown("EquivalenceReport"));
    EXPECT_FALSE(w.Enabled("KopierTostDanskButton"));
    EXPECT_EQ(w.Caption("EquivalenceConclusion"), "");
  }
}

// The main window hands on the SDs behind d whatever kind of dispersion was
// typed: an SD of 2, a variance of 4, a standard error of 0.5 with 16.
TEST(DetailsForm, TheMainWindowHandsOnTheSds) {
  class Fields final : public core::Controls {
   public:
    int ActivePage() const override { return core::kBasisDataPage; }
    std::string Text(core::Edit edit) const override {
      const std::string_view name = core::Name(edit);
      if (name == "Edit1") return "10";
      if (name == "Edit2") return "9";
      if (name == "Edit3" || name == "Edit4") return dispersion;
      if (name == "Edit5" || name == "Edit6") return "16";
      return "";
    }
    void SetText(core::Edit, const std::string&) override {}
    bool Checked(core::CheckBox) const override { return false; }
    int ItemIndex(core::RadioGroup) const override { return 0; }
    char DecimalSeparator() const override { return '.'; }
    std::string dispersion;
  };
  for (const auto& [kind, text] :
       {std::pair{core::kStandardDeviation, "2"}, std::pair{core::kVariance, "4"},
        std::pair{core::kStandardError, "0.5"}}) {
    SCOPED_TRACE(text);
    Fields fields;
    fields.dispersion = text;
    core::CalcRecord record;
    record.DispersionMode = kind;
    std::optional<effect::Inputs> details;
    core::Button3Click(fields, record, details);
    ASSERT_TRUE(details && details->summary);
    EXPECT_DOUBLE_EQ(details->summary->meanA, 10);
    EXPECT_DOUBLE_EQ(details->summary->meanB, 9);
    EXPECT_DOUBLE_EQ(details->summary->sdA, 2);
    EXPECT_DOUBLE_EQ(details->summary->sdB, 2);
  }
}

}  // namespace
