// SPDX-License-Identifier: GPL-3.0-or-later
// "Tilføj studie" once, on a view that only remembers: the kind's fields and
// choice, the converted g, var g and rule shown as the user types (or the
// message naming the bad field), and what "Tilføj" hands the table. The
// figures are tests/data/convert_values.R's (metafor 3.8.1's escalc, and
// Luo et al. 2018 / Wan et al. 2014 for the medians), shown to 4 decimals.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/addstudyform.h"
#include "core/metaform.h"
#include "tests/support/recorded_view.h"

namespace {

using core::AddStudyForm;
using meta::convert::Kind;
using testsupport::RecordedView;

// Members are built in declaration order, so view, added and closed exist before form, which keeps
// a reference to the view and captures this in its add and close callbacks.
struct Dialog {
  RecordedView view;
  std::vector<core::TypedStudy> added;
  int closed = 0;
  AddStudyForm form{view, [this](core::TypedStudy s) { added.push_back(std::move(s)); },
                    [this] { ++closed; }};

  // The separator is placed in the view before Start, so the form begins with it; the default
  // comma matches the figures typed in most tests, such as "0,03".
  explicit Dialog(char separator = ',') {
    view.separator = separator;
    form.Start();
  }
  // Finds the kind's position in AddStudyForm::Kinds(), sets the combo box to it and hands the
  // same index to Handle, as a user's pick would; e.g. the third kind in Kinds() gives index 2 to
  // both.
  void Choose(Kind kind) {
    const auto& kinds = AddStudyForm::Kinds();
    const auto at = std::find(kinds.begin(), kinds.end(), kind) - kinds.begin();
    view["ArtBox"].current = static_cast<int>(at);
    form.Handle("ArtBox", static_cast<int>(at));
  }
  // Field i goes into "Felt<i+1>Edit", and Handle runs after each one, so the form recomputes
  // after every field as it would while the user types; the last call sees all fields filled.
  void Type(const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const std::string edit = "Felt" + std::to_string(i + 1) + "Edit";
      view[edit].text = fields[i];
      form.Handle(edit, 0);
    }
  }
  // An unset caption reads as empty, and an unset enabled state counts as enabled, so CanAdd is
  // false only when the form has disabled the button.
  std::string Shown() const { return view.At("OmregningLabel").caption.value_or(""); }
  bool CanAdd() const { return view.At("TilfoejButton").enabled.value_or(true); }
};

// Only the first four edits of AddStudyForm::kFields are visible for a 2x2 table. MedianIqr needs
// all eight and no rule, and R hides the third field.
TEST(AddStudyForm, EachKindShowsItsOwnFieldsInTheOrderOfAFile) {
  Dialog d;
  d.Choose(Kind::TwoByTwo);
  const std::vector<std::string> captions = {
      "Gruppe A, med hændelse (ai):", "Gruppe A, uden hændelse (bi):",
      "Gruppe B, med hændelse (ci):", "Gruppe B, uden hændelse (di):"};
  for (std::size_t i = 0; i < AddStudyForm::kFields; ++i) {
    SCOPED_TRACE(i);
    const std::string n = std::to_string(i + 1);
    EXPECT_EQ(d.view.At("Felt" + n + "Edit").visible, i < captions.size());
    if (i < captions.size()) {
      EXPECT_EQ(d.view.At("Felt" + n + "Label").caption, captions[i]);
    }
  }
  EXPECT_EQ(d.view.At("ValgBox").visible, true);
  EXPECT_EQ(d.view.At("ValgLabel").caption, "&Regel:");
  d.Choose(Kind::MedianIqr);
  EXPECT_EQ(d.view.At("Felt8Edit").visible, true);
  EXPECT_EQ(d.view.At("Felt8Label").caption, "Størrelse, gruppe 2 (n2):");
  EXPECT_EQ(d.view.At("ValgBox").visible, false);
  d.Choose(Kind::R);
  EXPECT_EQ(d.view.At("Felt3Edit").visible, false);
  EXPECT_EQ(d.view.At("Felt2Edit").accessibleName, "Antal personer (n)");
}

// The shown figures under each kind's choice, before anything is added.
TEST(AddStudyForm, ShowsGVarianceAndRuleAsTheUserTypes) {
  struct Case {
    const char* name;
    Kind kind;
    int choice;
    std::vector<std::string> fields;
    const char* shown;  // the first line
    const char* inRule;
    const char* note;  // in the shown text, or empty
  };
  // Each case's reference value is shown to 4 decimals with a comma, e.g. 0.447089260370704
  // becomes "0,4471" and var 0.0605112624530628 becomes "0,0605".
  const Case cases[] = {
      // OR2DL 0.447089260370704, var 0.0605112624530628
      {"2x2 logit",
       Kind::TwoByTwo,
       0,
       {"135", "15", "40", "10"},
       "g = 0,4471, var g = 0,0605",
       "OR2DL",
       ""},
      // OR2DN 0.491472858312927, var 0.0731217902935075
      {"2x2 probit",
       Kind::TwoByTwo,
       1,
       {"135", "15", "40", "10"},
       "g = 0,4915, var g = 0,0731",
       "OR2DN",
       ""},
      // OR2DL zero -1.47617216535301, var 0.697631243984408
      {"2x2 empty cell",
       Kind::TwoByTwo,
       0,
       {"0", "20", "5", "15"},
       "g = -1,4762, var g = 0,6976",
       "OR2DL",
       "0,5"},
      // p 0.03: 0.661523727728554, var 0.0948623738038654
      {"p", Kind::P, 0, {"0,03", "20", "25"}, "g = 0,6615, var g = 0,0949", "p", ""},
      // F 9.3 with sign -1: -1.04010669343015, var 0.138613463642195
      {"F negative", Kind::F, 1, {"9,3", "15", "18"}, "g = -1,0401, var g = 0,1386", "F", ""},
      // median_iqr 0.357504486580738, var 0.0544234916242643
      {"medians",
       Kind::MedianIqr,
       0,
       {"50", "42", "61", "35", "45", "38", "55", "40"},
       "g = 0,3575, var g = 0,0544",
       "Luo",
       "skønnet"},
      // smdh 0.552456924596975, var 0.0993942295438269
      {"means SMDH",
       Kind::Means,
       1,
       {"10,5", "2,1", "20", "9,2", "2,5", "22"},
       "g = 0,5525, var g = 0,0994",
       "",
       ""},
      // SMCC (sd_post 6) 0.612195887606855, var 0.0395797300800457
      {"prepost change",
       Kind::PrePost,
       1,
       {"20", "5", "23,5", "6", "0,5", "30"},
       "g = 0,6122, var g = 0,0396",
       "SMCC",
       ""},
  };
  // The order matters: the kind first, since it sets which fields exist, then the rule through
  // ValgBox, then the figures.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dialog d;
    d.Choose(c.kind);
    d.form.Handle("ValgBox", c.choice);
    d.Type(c.fields);
    const std::string shown = d.Shown();
    // Only the first line is compared exactly; the whole text is printed on failure to show the
    // rule and note lines.
    EXPECT_EQ(shown.substr(0, shown.find('\n')), c.shown) << shown;
    EXPECT_NE(shown.find(c.inRule), std::string::npos) << shown;
    if (*c.note) {
      EXPECT_NE(shown.find(c.note), std::string::npos) << shown;
    }
    EXPECT_TRUE(d.CanAdd());
  }
}

// The message begins with the bad field's caption. "Tilføj" is pressed anyway, and nothing reaches
// the table.
TEST(AddStudyForm, ABadOrMissingFieldIsNamedAndNothingCanBeAdded) {
  struct Case {
    const char* name;
    Kind kind;
    std::vector<std::string> fields;
    const char* message;
  };
  const Case cases[] = {
      {"p of 1", Kind::P, {"1", "20", "25"}, "p-værdi, tosidet (p): "},
      {"r of 1", Kind::R, {"1", "40"}, "Punktbiseriel korrelation (r): "},
      {"swapped CI", Kind::OrCi, {"2,5", "5,2", "1,2"}, "95 %-CI, "},
      {"quartile above median",
       Kind::MedianIqr,
       {"50", "52", "61", "35", "45", "38", "55", "40"},
       "1. kvartil, gruppe 1 (q1_1): "},
      {"not a number",
       Kind::T,
       {"2", "1.2", "12"},
       "Størrelse, gruppe 1 (n1): '1.2' er ikke et tal: decimaltegnet er komma"},
      {"empty", Kind::T, {"2", "", "12"}, "Udfyld Størrelse, gruppe 1 (n1)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dialog d;
    d.Choose(c.kind);
    d.Type(c.fields);
    // rfind with position 0 matches only at the start, so this is a prefix test: "1.2" under the
    // default comma separator is named as not a number.
    EXPECT_EQ(d.Shown().rfind(c.message, 0), 0u) << d.Shown();
    EXPECT_FALSE(d.CanAdd());
    d.form.Handle("TilfoejButton", 0);
    EXPECT_TRUE(d.added.empty());
  }
}

// A point separator here, so the figures are typed with points. Means under rule 1 is handed over
// as Kind::Smdh.
TEST(AddStudyForm, AddHandsOverTheKindItsFiguresAndTheLabel) {
  Dialog d('.');
  d.Choose(Kind::Means);
  d.form.Handle("ValgBox", 1);
  d.Type({"10.5", "2.1", "20", "9.2", "2.5", "22"});
  d.view["StudieEdit"].text = "Umeå 2019";
  d.view["UndergruppeEdit"].text = "voksne";
  d.form.Handle("TilfoejButton", 0);
  ASSERT_EQ(d.added.size(), 1u);
  const core::TypedStudy& s = d.added[0];
  EXPECT_EQ(s.kind, Kind::Smdh);
  EXPECT_EQ(s.label, "Umeå 2019");
  EXPECT_EQ(s.subgroup, "voksne");
  EXPECT_DOUBLE_EQ(s.figures.at("sd2").value, 2.5);
  // The tolerance is 1e-6 times roughly g, i.e. relative, as in the SMDH case of the table above.
  EXPECT_NEAR(s.conversion.g, 0.552456924596975, 1e-6 * 0.55);
  // Cancelling calls the close callback exactly once.
  d.form.Handle("AnnullerButton", 0);
  EXPECT_EQ(d.closed, 1);
  // The next opening starts empty, under the table's rules.
  meta::convert::Options rules;
  rules.measure = meta::convert::Measure::Smd;
  // Starting again with the table's rules clears the fields, resets the rule to its first item and
  // disables adding until figures are typed.
  d.form.Start(rules);
  EXPECT_EQ(d.view.At("Felt1Edit").text, "");
  EXPECT_EQ(d.view.At("ValgBox").current, 0);
  EXPECT_FALSE(d.CanAdd());
}

// The table's side: the row has the kind's figures and is one step to undo.
TEST(AddStudyForm, TheTypedStudyIsOneRowOfTheTable) {
  RecordedView view;
  std::optional<meta::convert::Options> opened;
  core::MetaPlumbing plumbing;
  // The table's "Tilføj studie" button opens the dialog only through plumbing.typeStudy, passing
  // its current rules; the test records them to prove the call happened.
  plumbing.typeStudy = [&](const meta::convert::Options& rules) { opened = rules; };
  core::MetaForm meta(view, plumbing);
  meta.Handle("TilfoejStudieButton", 0);
  ASSERT_TRUE(opened);
  Dialog d('.');
  d.Choose(Kind::T);
  d.Type({"2", "12", "12"});
  d.view["StudieEdit"].text = "A";
  d.form.Handle("TilfoejButton", 0);
  ASSERT_EQ(d.added.size(), 1u);
  // AddTyped turns the dialog's study into one row of the table, and a single Undo removes it
  // again.
  meta.AddTyped(d.added[0]);
  ASSERT_EQ(meta.Rows(), 1u);
  EXPECT_EQ(meta.Label(0), "A");
  // escalc("SMD", ti = 2, n1i = 12, n2i = 12): 0.788287161956974
  ASSERT_EQ(meta.Analysis().result.studies.size(), 1u);
  // t = 2 with sizes 12 and 12 gives d = 2 * sqrt(1/12 + 1/12) ≈ 0.816; the small-sample
  // correction brings g to about 0.788.
  EXPECT_NEAR(meta.Analysis().result.studies[0].g, 0.788287161956974, 1e-6 * 0.79);
  meta.Undo();
  EXPECT_EQ(meta.Rows(), 0u);
}

}  // namespace
