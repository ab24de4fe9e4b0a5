// SPDX-License-Identifier: GPL-3.0-or-later
// The planning window's rules, once, on a view that only remembers: the
// lists and the defaults, what each design shows and how it captions it,
// where the answers, the notes and the problems go, the pictures with the
// offer of the sensitivity curve and the buttons that follow the shown one,
// and starting from a computation. The figures themselves are plan::Answer's
// (test_planning); the views' own tests only show that their adapters apply
// these calls.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/planform.h"
#include "effect/effect.h"
#include "tests/support/recorded_view.h"
#include "tests/support/replay_plan.h"

namespace {

using core::PlanForm;
using testsupport::PlanAction;
using testsupport::RecordedView;
using Kind = PlanAction::Kind;

// The planning window with a view that only remembers, in a separator.
struct Window {
  explicit Window(char separator = ',') : view(Separated(separator)), form(view) {}

  static RecordedView Separated(char separator) {
    RecordedView view;
    view.separator = separator;
    return view;
  }
  void Type(const std::string& field, const std::string& text) {
    testsupport::Perform({Kind::Type, field, 0, text}, view, form);
  }
  void Select(const std::string& list, int item) {
    testsupport::Perform({Kind::Select, list, item, {}}, view, form);
  }
  void Tab(int index) { testsupport::Perform({Kind::Tab, "PictureTabs", index, {}}, view, form); }
  void Click(const std::string& button) {
    testsupport::Perform({Kind::Click, button, 0, {}}, view, form);
  }
  bool Shown(const std::string& control) const { return view.At(control).visible.value_or(true); }
  std::string Text(const std::string& control) const {
    return view.At(control).text.value_or("(unset)");
  }
  std::string Caption(const std::string& control) const {
    return view.At(control).caption.value_or("(designed)");
  }
  bool Drawn(const std::string& picture) const {
    const auto& shown = view.At(picture).picture;
    return shown && !shown->svg.empty();
  }
  // The three buttons are enabled together or not at all.
  bool CanSave() const {
    const bool enabled = view.At("SavePngButton").enabled.value_or(true);
    for (const std::string_view button : PlanForm::kPictureButtons) {
      EXPECT_EQ(view.At(button).enabled.value_or(true), enabled) << button;
    }
    return enabled;
  }

  RecordedView view;
  PlanForm form;
};

TEST(PlanForm, StartsWithTheListsAndTheDefaultsInTheUsersSeparator) {
  for (const char separator : {',', '.'}) {
    SCOPED_TRACE(separator);
    Window w(separator);
    const std::string s(1, separator);
    EXPECT_EQ(w.view.At("DesignCombo").items,
              (std::vector<std::string>{"To uafhængige grupper", "Én gruppe mod 0",
                                        "Parrede målinger, givet d_z",
                                        "Parrede målinger, givet d og r"}));
    EXPECT_EQ(w.view.At("DesignCombo").current, 0);
    EXPECT_EQ(w.view.At("TailsCombo").items, (std::vector<std::string>{"Tosidet", "Ensidet"}));
    EXPECT_EQ(w.view.At("TailsCombo").current, 0);
    const std::vector<std::string> defaults = {"0" + s + "05",
                                               "0" + s + "80",
                                               "1",
                                               "0" + s + "5",
                                               "",
                                               "0",
                                               "-0" + s + "5",
                                               "0" + s + "5",
                                               "",
                                               ""};
    for (std::size_t i = 0; i < PlanForm::kFields.size(); ++i) {
      EXPECT_EQ(w.Text(std::string(PlanForm::kFields[i])), defaults[i]) << PlanForm::kFields[i];
    }
    // Without d or sizes: every answer waits, and says for what.
    for (const char* value : {"ValueNA", "ValueNB", "ValueTotal", "ValueDMin", "ValuePower"}) {
      EXPECT_EQ(w.Text(value), "–") << value;
    }
    EXPECT_EQ(w.Text("APrioriNote"), "Angiv d.");
    EXPECT_EQ(w.Text("SensitivityNote"), "Angiv antal.");
    EXPECT_FALSE(w.Shown("ProblemsLabel"));
    EXPECT_TRUE(w.Shown("ShowSensitivityButton"));
    EXPECT_FALSE(w.Drawn("PowerCurvePicture"));
    EXPECT_FALSE(w.CanSave());
  }
}

// What each design shows and how it names the effect and the sizes.
TEST(PlanForm, EachDesignShowsItsFieldsAndCaptions) {
  const struct {
    int design;
    bool r;
    const char *effectLabel, *sizeLabel, *total, *dMin;
  } kCases[] = {
      {0, false, "&Effektstørrelse d", "Antal i gruppe &A", "Antal i alt", "Mindste påviselige d"},
      {1, false, "&Effektstørrelse d", "&Antal", "Antal i alt", "Mindste påviselige d"},
      {2, false, "&Effektstørrelse d_z", "&Antal par", "Antal par", "Mindste påviselige d_z"},
      {3, true, "&Effektstørrelse d", "&Antal par", "Antal par", "Mindste påviselige d"},
  };
  Window w;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.design);
    w.Select("DesignCombo", c.design);
    const bool twoGroups = c.design == 0;
    EXPECT_EQ(w.Shown("RatioLabel"), twoGroups);
    EXPECT_EQ(w.Shown("RatioEdit"), twoGroups);
    for (const char* control : {"NBLabel", "NBEdit", "CaptionNB", "ValueNB"}) {
      EXPECT_EQ(w.Shown(control), twoGroups) << control;
    }
    EXPECT_EQ(w.Shown("RLabel"), c.r);
    EXPECT_EQ(w.Shown("REdit"), c.r);
    EXPECT_EQ(w.Caption("DLabel"), c.effectLabel);
    EXPECT_EQ(w.Caption("NALabel"), c.sizeLabel);
    EXPECT_EQ(w.Caption("CaptionTotal"), c.total);
    EXPECT_EQ(w.view.At("ValueTotal").accessibleName, c.total);
    EXPECT_EQ(w.Caption("CaptionDMin"), c.dMin);
    // Without group B, its answer is empty rather than "–".
    if (!twoGroups) {
      w.Type("DEdit", "0,5");
      EXPECT_EQ(w.Text("ValueNB"), "");
      w.Type("DEdit", "");
    }
  }
}

// The answers and notes land in their places as the user types; each wrong
// field is named, one line each, and a wrong setting leaves every answer
// waiting. R pwr: pwr.t.test(d = 0.5, power = 0.8): 64 per group;
// pwr.t2n.test(20, 20, d = 0.5)$power = 0.3379.
TEST(PlanForm, AnswersNotesAndProblemsFollowTheTyping) {
  Window w;
  w.Type("DEdit", "0,5");
  EXPECT_EQ(w.Text("ValueNA"), "64");
  EXPECT_EQ(w.Text("ValueNB"), "64");
  EXPECT_EQ(w.Text("ValueTotal"), "128");
  EXPECT_FALSE(w.Shown("APrioriNote"));
  EXPECT_TRUE(w.Shown("SensitivityNote"));
  EXPECT_TRUE(w.Shown("PowerNote"));

  w.Type("NAEdit", "20");
  w.Type("NBEdit", "20");
  EXPECT_EQ(w.Text("ValueDMin"), "0,9091");
  EXPECT_EQ(w.Text("ValuePower"), "0,3379");
  for (const char* note : {"APrioriNote", "SensitivityNote", "PowerNote", "ProblemsLabel"}) {
    EXPECT_FALSE(w.Shown(note)) << note;
  }

  w.Type("AlphaEdit", "0,6");
  w.Type("NBEdit", "x");
  EXPECT_TRUE(w.Shown("ProblemsLabel"));
  EXPECT_EQ(w.Text("ProblemsLabel"),
            "α: skal ligge over 0 og højst 0,5\n"
            "Antal i gruppe B: 'x' er ikke et helt tal fra 2 til 2147483647");
  for (const char* value : {"ValueNA", "ValueTotal", "ValueDMin", "ValuePower"}) {
    EXPECT_EQ(w.Text(value), "–") << value;
  }
  EXPECT_FALSE(w.CanSave());

  w.Type("AlphaEdit", "0,05");
  w.Type("NBEdit", "20");
  EXPECT_FALSE(w.Shown("ProblemsLabel"));
  EXPECT_EQ(w.Text("ProblemsLabel"), "");
  EXPECT_TRUE(w.CanSave());
}

// Without d the power curve says why and offers the sensitivity curve; the
// buttons follow the picture on the shown tab, whose name the file takes.
TEST(PlanForm, TheOfferAndTheTabsDecideWhatCanBeSaved) {
  Window w;
  EXPECT_EQ(w.form.ShownPicture(), "PowerCurvePicture");
  w.Type("NAEdit", "20");
  EXPECT_EQ(w.view.At("PowerCurvePicture")
                .picture->description.rfind("Angiv d for at se styrkekurven.", 0),
            0U);
  EXPECT_TRUE(w.Drawn("SensitivityPicture"));
  EXPECT_FALSE(w.CanSave());

  w.Click("ShowSensitivityButton");
  EXPECT_EQ(w.view.At("PictureTabs").current, 1);
  EXPECT_EQ(w.form.ShownPicture(), "SensitivityPicture");
  EXPECT_EQ(w.form.PictureName(), "Sensitivitetskurve");
  EXPECT_TRUE(w.CanSave());

  w.Type("NAEdit", "");  // no sizes: nothing on the shown tab
  EXPECT_FALSE(w.Drawn("SensitivityPicture"));
  EXPECT_FALSE(w.CanSave());

  w.Type("DEdit", "0,5");
  EXPECT_FALSE(w.Shown("ShowSensitivityButton"));
  EXPECT_FALSE(w.CanSave());
  w.Tab(0);
  EXPECT_EQ(w.form.PictureName(), "Styrkekurve");
  EXPECT_TRUE(w.Drawn("PowerCurvePicture"));
  EXPECT_TRUE(w.CanSave());

  // Neither a click elsewhere nor an unknown control changes anything.
  const auto answers = [&w] {
    return std::vector<std::string>{w.Text("ValueNA"), w.Text("APrioriNote"),
                                    std::string(w.form.ShownPicture())};
  };
  const std::vector<std::string> before = answers();
  w.Click("SavePngButton");
  w.Click("NoSuchControl");
  EXPECT_EQ(answers(), before);
  EXPECT_TRUE(w.CanSave());
}

// Starting from a computation fills what the study decides; the same
// computation again keeps what the user typed since, a new one starts again,
// and no computation leaves the form alone once it is filled.
TEST(PlanForm, StartsFromTheLastComputationOnce) {
  Window w;
  const effect::Inputs study = effect::TwoGroups(1.125, 20, 20);
  w.form.StartFrom(study, 1.125);
  EXPECT_EQ(w.Text("DEdit"), "1,125");
  EXPECT_EQ(w.Text("NAEdit"), "20");
  EXPECT_EQ(w.Text("NBEdit"), "20");
  // R pwr: pwr.t2n.test(20, 20, d = 1.125)$power = 0.9340.
  EXPECT_EQ(w.Text("ValuePower"), "0,9340");

  w.Type("DEdit", "0,5");
  w.form.StartFrom(study, 1.125);
  EXPECT_EQ(w.Text("DEdit"), "0,5");
  w.form.StartFrom(std::nullopt, 0);
  EXPECT_EQ(w.Text("DEdit"), "");  // no computation any more: the defaults

  // A one-group study moves a two-group design to one group, keeping the
  // user's settings; a paired design it fits is kept.
  w.Type("AlphaEdit", "0,01");
  w.form.StartFrom(effect::OneGroup(-0.4, 25), -0.4);
  EXPECT_EQ(w.view.At("DesignCombo").current, 1);
  EXPECT_FALSE(w.Shown("NBEdit"));
  EXPECT_EQ(w.Caption("NALabel"), "&Antal");
  EXPECT_EQ(w.Text("AlphaEdit"), "0,01");
  EXPECT_EQ(w.Text("NAEdit"), "25");
  w.Select("DesignCombo", 2);
  w.form.StartFrom(effect::OneGroup(0.3, 12), 0.3);
  EXPECT_EQ(w.view.At("DesignCombo").current, 2);
  EXPECT_EQ(w.Caption("DLabel"), "&Effektstørrelse d_z");
  EXPECT_EQ(w.Text("NAEdit"), "12");
}

// The equivalence test: its fields instead of d and the sides, its answers
// and both curves. The figures for two groups, true difference -4 with SD 18
// and bounds ±19.2 at alpha 0.05 (d -0.2222 and ±1.0667) are published
// sample-size software results: power 0.28871, 0.69339, 0.94326 and 0.99458
// at 8, 15, 30 and 50 per group, and 19 per group for power 0.80.
TEST(PlanForm, TheEquivalenceTestTakesBoundsAndAnswers) {
  Window w;
  EXPECT_EQ(w.view.At("TestCombo").items,
            (std::vector<std::string>{"t-test (forskel)", "Ækvivalens (TOST)"}));
  EXPECT_EQ(w.view.At("TestCombo").current, 0);
  for (const char* control : {"TrueEdit", "LowerEdit", "UpperEdit"}) {
    EXPECT_FALSE(w.Shown(control)) << control;
  }
  w.Select("TestCombo", 1);
  for (const char* control : {"DEdit", "DLabel", "TailsCombo", "TailsLabel"}) {
    EXPECT_FALSE(w.Shown(control)) << control;
  }
  for (const char* control : {"TrueEdit", "TrueLabel", "LowerEdit", "UpperEdit"}) {
    EXPECT_TRUE(w.Shown(control)) << control;
  }
  EXPECT_EQ(w.Caption("CaptionDMin"), "Snævreste symmetriske grænser ±Δ");
  EXPECT_EQ(w.Caption("CaptionPower"), "Styrke ved grænserne og antal");
  EXPECT_FALSE(w.Shown("ShowSensitivityButton"));  // the true effect has its default, 0

  w.Type("TrueEdit", "-0,22222222222222222");
  w.Type("LowerEdit", "-1,0666666666666667");
  w.Type("UpperEdit", "");  // the lower bound's mirror
  EXPECT_FALSE(w.Shown("ProblemsLabel")) << w.Text("ProblemsLabel");
  EXPECT_EQ(w.Text("ValueNA"), "19");
  EXPECT_EQ(w.Text("ValueNB"), "19");
  EXPECT_EQ(w.Text("ValueTotal"), "38");
  for (const auto& [n, power] : {std::pair{"8", "0,2887"}, std::pair{"15", "0,6934"},
                                 std::pair{"30", "0,9433"}, std::pair{"50", "0,9946"}}) {
    w.Type("NAEdit", n);
    EXPECT_EQ(w.Text("ValuePower"), power) << n;
  }
  EXPECT_EQ(w.Text("ValueDMin").rfind("±", 0), 0u) << w.Text("ValueDMin");
  // Both curves are drawn, and say which test they show.
  ASSERT_TRUE(w.Drawn("PowerCurvePicture"));
  ASSERT_TRUE(w.Drawn("SensitivityPicture"));
  EXPECT_NE(w.view.At("PowerCurvePicture")
                .picture->description.find("TOST, α = 0,05, grænser -1,07 til 1,07"),
            std::string::npos)
      << w.view.At("PowerCurvePicture").picture->description;
  EXPECT_EQ(w.view.At("SensitivityPicture")
                .picture->description.rfind("Styrken mod den symmetriske grænse ±Δ ved 50 + 50", 0),
            0u);

  // A true effect on a bound reaches no power above alpha: no sizes, and
  // the note says why; the power of given sizes is still there.
  w.Type("TrueEdit", "1,0666666666666667");
  EXPECT_EQ(w.Text("ValueNA"), "–");
  EXPECT_EQ(w.Text("APrioriNote"),
            "Den sande effekt skal ligge mellem grænserne, før en stikprøve kan nå en styrke.");
  EXPECT_NE(w.Text("ValuePower"), "–");

  // Wrong bounds and a missing true effect are named; the t test's d is not.
  struct Bad {
    const char *field, *text, *problem;
  };
  const Bad bad[] = {
      {"UpperEdit", "-2", "Grænserne: den nedre skal ligge under den øvre"},
      {"LowerEdit", "x", "Nedre grænse: 'x' er ikke et tal"},
      {"TrueEdit", "", "Sand effekt: mangler"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.text);
    Window fresh;
    fresh.Select("TestCombo", 1);
    fresh.Type("DEdit", "abc");  // hidden, and not the equivalence test's
    fresh.Type(b.field, b.text);
    EXPECT_TRUE(fresh.Shown("ProblemsLabel"));
    EXPECT_EQ(fresh.Text("ProblemsLabel"), b.problem);
    EXPECT_EQ(fresh.Text("ValueNA"), "–");
  }

  // Back to the t test: d and the sides again, with their answers.
  w.Select("TestCombo", 0);
  EXPECT_TRUE(w.Shown("DEdit"));
  EXPECT_FALSE(w.Shown("TrueEdit"));
  EXPECT_EQ(w.Caption("CaptionDMin"), "Mindste påviselige d");
}

}  // namespace
