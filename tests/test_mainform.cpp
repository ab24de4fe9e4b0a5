// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's rules, once, on a view that only remembers: what each
// choice shows, hides, enables, relabels and empties, "&Beregn" and "&Gem",
// and the texts of the boxes. The views' own tests only show that their
// adapters apply these calls.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/logfile.h"
#include "core/mainform.h"
#include "core/resultlog.h"
#include "platform/exceptions.h"
#include "tests/support/replay_main.h"

namespace {

using core::AnyControl;
using testsupport::Click;
using testsupport::Select;
using testsupport::Tab;
using testsupport::Toggle;
using testsupport::Type;
using testsupport::UserAction;
using namespace core::Control;

// The main window with a view that only remembers.
struct Window : testsupport::RecordedMainWindow {
  void Do(const std::vector<UserAction>& actions) {
    for (const UserAction& action : actions) testsupport::Perform(action, *this);
  }
  const testsupport::RecordedView::State& At(AnyControl c) const { return view.At(core::Name(c)); }
  // Shown as the form last said, or as designed.
  bool Shown(AnyControl c) const { return At(c).visible.value_or(true); }
  std::string Caption(AnyControl c) const { return At(c).caption.value_or("(designed)"); }
  std::vector<std::string> Outputs() const {
    std::vector<std::string> texts;
    for (const core::Edit edit : core::kOutputs) texts.push_back(At(edit).text.value_or(""));
    return texts;
  }
  void MarkOutputs() {
    for (const core::Edit edit : core::kOutputs) view[core::Name(edit)].text = "x";
  }
};

const std::string kSame(core::kSameSizeCaption);

TEST(MainForm, StartsAsDesignedAndSaysSo) {
  Window w;
  for (const AnyControl c :
       {AnyControl(Label6), AnyControl(Edit5), AnyControl(Edit6), AnyControl(RadioGroup1),
        AnyControl(Label13), AnyControl(Edit13), AnyControl(Edit14), AnyControl(Label9),
        AnyControl(Edit9), AnyControl(Label15), AnyControl(Edit15)}) {
    SCOPED_TRACE(core::Name(c));
    EXPECT_EQ(w.At(c).visible, false);
  }
  for (const AnyControl c : {AnyControl(Edit2), AnyControl(Edit4), AnyControl(Label12),
                             AnyControl(Edit12), AnyControl(Label7), AnyControl(Edit7)}) {
    SCOPED_TRACE(core::Name(c));
    EXPECT_EQ(w.At(c).visible, true);
  }
  EXPECT_EQ(w.At(Edit4).enabled, true);
  EXPECT_EQ(w.At(CheckBox1).checked, true);
  EXPECT_EQ(w.At(CheckBox2).checked, true);
  EXPECT_EQ(w.At(CheckBox1).caption, kSame);
  // Button1 keeps its designed caption until the first click.
  EXPECT_FALSE(w.At(Button1).caption.has_value());
  EXPECT_EQ(w.At(Edit3).accessibleName, "Standardafvigelse gruppe A");
  EXPECT_EQ(w.At(Edit4).accessibleName, "Standardafvigelse gruppe B");
  EXPECT_EQ(w.form.Record().Nr, 1);
  EXPECT_EQ(w.form.Record().DispersionMode, core::kStandardDeviation);
  EXPECT_EQ(w.form.TabIndex(), 0);
}

struct VisibilityCase {
  const char* name;
  std::vector<UserAction> actions;
  bool twoGroups;
  bool boxChecked;
};

// "Basis data": the table of the input modes, reached in several ways.
TEST(MainForm, BasisDataVisibility) {
  const VisibilityCase cases[] = {
      {"2 groups, box checked", {}, true, true},
      {"2 groups, box unchecked", {Toggle(CheckBox1)}, true, false},
      {"1 group, box checked", {Select(RadioGroup2, 1)}, false, true},
      {"1 group, box unchecked", {Select(RadioGroup2, 1), Toggle(CheckBox1)}, false, false},
      {"box unchecked, then 1 group", {Toggle(CheckBox1), Select(RadioGroup2, 1)}, false, false},
      {"back to 2 groups, box checked",
       {Select(RadioGroup2, 1), Select(RadioGroup2, 0)},
       true,
       true},
      {"back to 2 groups, box unchecked",
       {Toggle(CheckBox1), Select(RadioGroup2, 1), Select(RadioGroup2, 0)},
       true,
       false},
      {"box checked again", {Toggle(CheckBox1), Toggle(CheckBox1)}, true, true},
      {"standard errors", {Click(Button1), Click(Button1)}, true, false},
      {"standard errors, 1 group",
       {Click(Button1), Click(Button1), Select(RadioGroup2, 1)},
       false,
       false},
      {"checking the box under standard errors",
       {Click(Button1), Click(Button1), Toggle(CheckBox1)},
       true,
       false},
      {"leaving standard errors", {Click(Button1), Click(Button1), Click(Button1)}, true, false},
      {"variances", {Click(Button1)}, true, true},
      {"after a tab switch", {Toggle(CheckBox1), Tab(1), Tab(0)}, true, false},
  };
  for (const VisibilityCase& c : cases) {
    SCOPED_TRACE(c.name);
    Window w;
    w.Do(c.actions);
    const bool sizes = !c.boxChecked;
    EXPECT_EQ(w.At(CheckBox1).checked, c.boxChecked);
    EXPECT_EQ(w.form.Checked(CheckBox1), c.boxChecked);
    EXPECT_EQ(w.Shown(Edit2), c.twoGroups);
    EXPECT_EQ(w.Shown(Edit4), c.twoGroups);
    EXPECT_EQ(w.Shown(Label6), sizes);
    EXPECT_EQ(w.Shown(Edit5), sizes);
    EXPECT_EQ(w.Shown(Edit6), c.twoGroups && sizes);
    EXPECT_EQ(w.Shown(RadioGroup1), sizes);
    for (const AnyControl p :
         {AnyControl(Label9), AnyControl(Edit9), AnyControl(Label15), AnyControl(Edit15)}) {
      EXPECT_EQ(w.Shown(p), sizes) << core::Name(p);
    }
    EXPECT_EQ(w.Caption(CheckBox1), c.twoGroups ? kSame : "");
    EXPECT_EQ(w.At(Edit4).enabled, c.twoGroups);
  }
}

TEST(MainForm, TValueVisibility) {
  const VisibilityCase cases[] = {
      {"2 groups, box checked", {}, true, true},
      {"2 groups, box unchecked", {Toggle(CheckBox2)}, true, false},
      {"1 group, box checked", {Select(RadioGroup3, 1)}, false, true},
      {"1 group, box unchecked", {Select(RadioGroup3, 1), Toggle(CheckBox2)}, false, false},
      {"box unchecked, then 1 group", {Toggle(CheckBox2), Select(RadioGroup3, 1)}, false, false},
      {"back to 2 groups, box unchecked",
       {Toggle(CheckBox2), Select(RadioGroup3, 1), Select(RadioGroup3, 0)},
       true,
       false},
      {"back to 2 groups, box checked",
       {Select(RadioGroup3, 1), Select(RadioGroup3, 0)},
       true,
       true},
  };
  for (const VisibilityCase& c : cases) {
    SCOPED_TRACE(c.name);
    Window w;
    w.Do({Tab(1)});
    w.Do(c.actions);
    const bool degrees = !c.twoGroups || c.boxChecked;
    EXPECT_EQ(w.Shown(Label12), degrees);
    EXPECT_EQ(w.Shown(Edit12), degrees);
    for (const AnyControl s : {AnyControl(Label13), AnyControl(Edit13), AnyControl(Edit14)}) {
      EXPECT_EQ(w.Shown(s), c.twoGroups && !c.boxChecked) << core::Name(s);
    }
    // From the start they are hidden; the box decides from its first change.
    if (std::any_of(c.actions.begin(), c.actions.end(),
                    [](const UserAction& a) { return a.kind == "toggle"; })) {
      EXPECT_EQ(w.Shown(Edit9), !c.boxChecked);
    }
    EXPECT_EQ(w.Caption(CheckBox2), c.twoGroups ? kSame : "");
    EXPECT_FALSE(w.Shown(Label7));
    EXPECT_FALSE(w.Shown(Edit7));
  }
}

// Power and significance lie below both tabs and follow whichever box
// changed last; the pooled sd follows the tab.
TEST(MainForm, PanelFollowsTheBoxChangedLast) {
  Window w;
  w.Do({Toggle(CheckBox1), Tab(1)});
  EXPECT_TRUE(w.form.Checked(CheckBox2));
  EXPECT_TRUE(w.Shown(Edit9));
  EXPECT_TRUE(w.Shown(Edit15));
  EXPECT_FALSE(w.Shown(Label7));
  w.Do({Toggle(CheckBox2), Toggle(CheckBox2)});
  EXPECT_FALSE(w.Shown(Edit9));
  EXPECT_FALSE(w.Shown(Label15));
  w.Do({Tab(0)});
  EXPECT_FALSE(w.Shown(Edit9));
  EXPECT_TRUE(w.Shown(Edit7));
}

// The dispersion cycle: kind, caption, accessible names, the box and what
// it empties, click by click.
TEST(MainForm, DispersionCycle) {
  struct Step {
    std::int32_t mode;
    const char* caption;
    const char* kind;
    bool boxChecked;
    bool cleared;
  };
  const Step steps[] = {
      {1, "Varians     v", "Varians", true, false},
      {2, "St.error   se", "Standard error", false, true},  // unchecks the box
      {0, "St.afvigelse sd", "Standardafvigelse", false, false},
      {1, "Varians     v", "Varians", false, false},
      {2, "St.error   se", "Standard error", false, false},  // the box was unchecked already
  };
  Window w;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.caption);
    w.MarkOutputs();
    w.Do({Click(Button1)});
    EXPECT_EQ(w.form.Record().DispersionMode, step.mode);
    EXPECT_EQ(w.At(Button1).caption, step.caption);
    EXPECT_EQ(w.At(Edit3).accessibleName, std::string(step.kind) + " gruppe A");
    EXPECT_EQ(w.At(Edit4).accessibleName, std::string(step.kind) + " gruppe B");
    EXPECT_EQ(w.At(CheckBox1).checked, step.boxChecked);
    EXPECT_EQ(w.Outputs(), std::vector<std::string>(5, step.cleared ? "" : "x"));
  }
  // Entering standard errors showed the sizes; leaving them keeps them.
  EXPECT_TRUE(w.Shown(Edit5));
  EXPECT_TRUE(w.Shown(Edit6));
  EXPECT_TRUE(w.Shown(RadioGroup1));
  EXPECT_TRUE(w.Shown(Edit9));
}

TEST(MainForm, WhatEmptiesTheOutputs) {
  struct Case {
    const char* name;
    std::vector<UserAction> before;
    UserAction action;
    bool cleared;
  };
  const Case cases[] = {
      {"tab switch", {}, Tab(1), true},
      {"tab switch back", {Tab(1)}, Tab(0), true},
      {"1 group", {}, Select(RadioGroup2, 1), true},
      {"2 groups", {Select(RadioGroup2, 1)}, Select(RadioGroup2, 0), true},
      {"same-size box", {}, Toggle(CheckBox1), true},
      {"the box under standard errors", {Click(Button1), Click(Button1)}, Toggle(CheckBox1), true},
      {"t: 1 group", {Tab(1)}, Select(RadioGroup3, 1), true},
      {"t: 2 groups", {Tab(1), Select(RadioGroup3, 1)}, Select(RadioGroup3, 0), true},
      {"t: same-size box", {Tab(1)}, Toggle(CheckBox2), true},
      {"kind, to variances", {}, Click(Button1), false},
      {"kind, to standard errors, box checked", {Click(Button1)}, Click(Button1), true},
      {"kind, to standard errors, box unchecked",
       {Toggle(CheckBox1), Click(Button1)},
       Click(Button1),
       false},
      {"the selected item again", {}, Select(RadioGroup2, 0), false},
      {"t: the selected item again", {Tab(1)}, Select(RadioGroup3, 0), false},
      {"the active tab again", {}, Tab(0), false},
      {"principle", {Toggle(CheckBox1)}, Select(RadioGroup1, 1), false},
      {"typing", {}, Type(Edit1, "4"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window w;
    w.Do(c.before);
    w.MarkOutputs();
    const int changes = w.links.detailsChanges;
    w.Do({c.action});
    EXPECT_EQ(w.Outputs(), std::vector<std::string>(5, c.cleared ? "" : "x"));
    // Emptied outputs leave the details nothing to show.
    EXPECT_EQ(w.links.detailsChanges > changes, c.cleared);
  }
}

// What one group needs of group B: nothing, and a zero dispersion that tells
// the computation so; back on two groups the fields are empty.
TEST(MainForm, GroupBOnSwitchingTheGroups) {
  Window w;
  w.Do({Type(Edit2, "8"), Type(Edit4, "2"), Select(RadioGroup2, 1)});
  EXPECT_EQ(w.At(Edit2).text, "0");
  EXPECT_EQ(w.At(Edit4).text, "0");
  w.Do({Select(RadioGroup2, 0)});
  EXPECT_EQ(w.At(Edit2).text, "");
  EXPECT_EQ(w.At(Edit4).text, "");
}

// "&Beregn" on the form's own state; a failure empties what it had not
// written and says why in the error box; the details follow either way.
TEST(MainForm, BeregnAndItsErrorBox) {
  Window w;
  w.Do({Type(Edit1, "10"), Type(Edit2, "8"), Type(Edit3, "2"), Type(Edit4, "2")});
  int changes = w.links.detailsChanges;
  w.Do({Click(Button3)});
  EXPECT_TRUE(w.view.messages.empty());
  EXPECT_EQ(w.At(Edit8).text, "     1.000");
  EXPECT_TRUE(w.form.Details().has_value());
  EXPECT_GT(w.links.detailsChanges, changes);

  w.Do({Type(Edit1, "x")});
  changes = w.links.detailsChanges;
  w.Do({Click(Button3)});
  ASSERT_EQ(w.view.messages.size(), 1u);
  EXPECT_EQ(w.view.messages[0].kind, core::MessageKind::Error);
  EXPECT_EQ(w.view.messages[0].caption, "Vimra2");
  EXPECT_EQ(w.view.messages[0].text, "'x' is not a valid floating point value.");
  EXPECT_EQ(w.Outputs(), std::vector<std::string>(5, ""));
  EXPECT_FALSE(w.form.Details().has_value());
  EXPECT_GT(w.links.detailsChanges, changes);
}

// After the error box of one field's text the view is told to focus that
// field; a success, or a failure of no one field, focuses nothing.
TEST(MainForm, FocusGoesToTheFieldOfTheError) {
  Window w;
  w.Do({Type(Edit1, "10"), Type(Edit2, "8"), Type(Edit3, "2"), Type(Edit4, "to"), Click(Button3)});
  ASSERT_EQ(w.view.messages.size(), 1u);
  ASSERT_EQ(w.view.focused.size(), 1u);
  EXPECT_EQ(w.view.focused[0], "Edit4");

  w.Do({Type(Edit4, "2"), Click(Button3)});
  EXPECT_EQ(w.view.messages.size(), 1u);
  EXPECT_EQ(w.view.focused.size(), 1u);

  w.Do({Type(Edit1, "1,5e"), Click(Button3)});
  ASSERT_EQ(w.view.focused.size(), 2u);
  EXPECT_EQ(w.view.focused[1], "Edit1");
}

TEST(MainForm, ErrorBoxText) {
  const struct {
    const char* name;
    std::string message;
    std::string shown;
  } cases[] = {
      {"letter", "Invalid floating point operation", "Invalid floating point operation."},
      {"ends with a point", "Slut.", "Slut."},
      {"digit", "Antal 5", "Antal 5."},
      {"quote, before the point", "'x' is not 'y'", "'x' is not 'y'"},
      {"bracket, before the point", "(x)", "(x)"},
      {"slash, after the point", "a/", "a/."},
      {"Danish letter", "Værdi for lav på", "Værdi for lav på."},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(core::ErrorBoxText(c.message), c.shown);
    EXPECT_EQ(core::ErrorBoxText(rtl::Exception(c.message)), c.shown);
  }
  // The program's own message shows a NUL of the quoted input as a mark;
  // what() would stop at it.
  const char quoted[] =
      "'1\0"
      "2' is not a valid floating point value";
  const rtl::EConvertError nul(std::string(quoted, sizeof quoted - 1));
  EXPECT_EQ(core::ErrorBoxText(nul), "'1\u24002' is not a valid floating point value.");
  EXPECT_EQ(core::ErrorBoxText(std::runtime_error(std::string("a\0b", 3))), "a.");
}

// "&Gem": the header and the one-blank line before the first line of a run,
// one numbered line per press, nothing after a failure.
TEST(MainForm, GemNumbersTheLines) {
  Window w;
  w.Do({Click(Button4)});
  const std::string header(core::kResultHeader);
  ASSERT_EQ(w.links.log.size(), 3u);
  EXPECT_EQ(w.links.log[0], header);
  EXPECT_EQ(w.links.log[1], " ");
  EXPECT_EQ(w.links.log[2], core::ResultLine(core::CalcRecord{}));
  EXPECT_EQ(w.form.Record().Nr, 2);
  w.Do({Click(Button4)});
  ASSERT_EQ(w.links.log.size(), 4u);
  EXPECT_EQ(w.links.log[3].substr(0, 3), "  2");
  EXPECT_EQ(w.form.Record().Nr, 3);

  w.Do({Type(Edit1, "x"), Click(Button3), Click(Button4)});
  ASSERT_EQ(w.view.messages.size(), 2u);
  EXPECT_EQ(w.view.messages[1].kind, core::MessageKind::Warning);
  EXPECT_EQ(w.view.messages[1].text, core::kNothingToSave);
  EXPECT_EQ(w.links.log.size(), 4u);
  EXPECT_EQ(w.form.Record().Nr, 3);
}

// A computation's log number, which the meta-analysis labels its study with:
// the number the next "&Gem" gives it, then the one it was logged under,
// however often it is logged again.
TEST(MainForm, DetailsNumberIsTheComputationsLogNumber) {
  Window w;
  const auto compute = [&w] {
    w.Do({Type(Edit1, "10.5"), Type(Edit2, "8.25"), Type(Edit3, "2"), Type(Edit4, "2"),
          Click(Button3)});
    ASSERT_TRUE(w.form.Details());
  };
  compute();
  EXPECT_EQ(w.form.DetailsNumber(), 1);
  w.Do({Click(Button4)});
  EXPECT_EQ(w.form.DetailsNumber(), 1);
  w.Do({Click(Button4)});
  EXPECT_EQ(w.form.DetailsNumber(), 1);
  EXPECT_EQ(w.form.Record().Nr, 3);
  compute();
  EXPECT_EQ(w.form.DetailsNumber(), 3);
  w.Do({Click(Button4)});
  EXPECT_EQ(w.form.DetailsNumber(), 3);
}

bool NotShown(char32_t c) { return c == 0x200B || c == 0x0301; }

TEST(SavedLog, QuestionAndBytes) {
  struct Case {
    const char* name;
    std::string log;
    std::string question;  // "" for none
  };
  const std::string start =
      "Loggen indeholder tegn, som filen ikke kan rumme (den gemmes i tegnsættet "
      "Windows-1252): ";
  const std::string end = ".\n\nGemmer du alligevel, bliver de til \"?\" i filen.";
  const Case cases[] = {
      {"Windows-1252 only", "Målt på æbler: 5 € ½\n", ""},
      {"two, each once, in order", "Δ = 0,5 ≈ ½ Δ\n", start + "Δ (U+0394), ≈ (U+2248)" + end},
      {"no glyph: only the code", "a\u200Bb", start + "(U+200B)" + end},
      {"a line separator is a line break", "a\u2028b", ""},
      {"beyond the plane", "\U0001F600", start + "\U0001F600 (U+1F600)" + end},
      {"five named, more told", "ΑΒΓΔΕΖ",
       start +
           "Α (U+0391), Β (U+0392), Γ (U+0393), Δ (U+0394), "
           "Ε (U+0395) med flere" +
           end},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto lacking = core::CharactersOutsideWindows1252(c.log, core::kNamedCharacters + 1);
    EXPECT_EQ(core::SaveQuestion(lacking, [](char32_t ch) { return !NotShown(ch); }), c.question);
  }
  EXPECT_EQ(core::LogFileBytes("Nr\n \nMålt € Δ\n"), "Nr\r\n \r\nM\xE5lt \x80 ?\r\n");
  EXPECT_EQ(core::LogFileBytes(""), "");
}

// The replay that the views' tests repeat: drawn from its seed alone, the
// same on every platform, and long enough to meet every rule.
TEST(Replay, IsTheSameForTheSameSeed) {
  const std::string trace = testsupport::TraceJson(testsupport::MainReplay(17, 200));
  EXPECT_EQ(testsupport::TraceJson(testsupport::MainReplay(17, 200)), trace);
  EXPECT_NE(testsupport::TraceJson(testsupport::MainReplay(18, 200)), trace);
  const std::vector<testsupport::ReplayStep> steps = testsupport::MainReplay(17, 200);
  EXPECT_GE(steps.size(), 240u);  // the edge cases first
  int computed = 0, failed = 0, logged = 0;
  for (const testsupport::ReplayStep& step : steps) {
    if (step.action.control == "Button3") (step.messages.empty() ? computed : failed) += 1;
    if (!step.log.empty()) ++logged;
  }
  EXPECT_GT(computed, 5);
  EXPECT_GT(failed, 5);
  EXPECT_GT(logged, 5);
}

}  // namespace
