// SPDX-License-Identifier: GPL-3.0-or-later
// The details window's rules, once, on a view that only remembers: what each
// computation shows, hides and enables, the report lines with d or g, what
// each button copies or adds, and the overlap where the window draws it. The
// views' own tests only show that their adapters apply these calls.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/detailsform.h"
#include "effect/effect.h"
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

}  // namespace
