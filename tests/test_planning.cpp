// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "effect/effect.h"
#include "effect/plan.h"
#include "effect/text.h"
#include "plan/command.h"
#include "plan/form.h"
#include "plan/pictures.h"
#include "plot/svg.h"

// The planning form, its pictures and the plan command, without a window.
// The figures are those of test_plan.cpp (R's pwr), as the form shows them.

namespace {

using plan::FormDesign;
using plan::FormInput;

// Plain substring search; an empty part is found in any text, so a check with an empty part always
// passes.
bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// On failure the message quotes the part and prints the whole text, which for an SVG can be long;
// text and part are evaluated again for the message, so pass plain expressions.
#define EXPECT_HAS(text, part) \
  EXPECT_TRUE(Has(text, part)) << "missing \"" << (part) << "\" in\n" << (text)

// Starts from plan::DefaultInput for the separator and replaces only d and the two sizes, so
// alpha, power, ratio, tails and design keep whatever DefaultInput gives.
FormInput Input(char separator, std::string d, std::string nA = "", std::string nB = "") {
  FormInput input = plan::DefaultInput(separator);
  input.d = std::move(d);
  input.nA = std::move(nA);
  input.nB = std::move(nB);
  return input;
}

// The same answers under a point and a comma, each in its own separator.
TEST(PlanningForm, AnswersTheThreeQuestions) {
  // Each case runs twice, once with each decimal separator; counts such as "64" carry no separator
  // and compare the same on both passes.
  for (const char separator : {',', '.'}) {
    SCOPED_TRACE(separator);
    // Rewrites every comma in a literal to the current separator, so "0,5" becomes "0.5" on the
    // point pass; expected decimals must therefore be written with a comma.
    const auto local = [&](std::string text) {
      for (char& c : text) {
        if (c == ',') c = separator;
      }
      return text;
    };
    // d only: the sizes; sensitivity and power wait for sizes.
    auto answer = plan::Answer(Input(separator, local("0,5")), separator, plot::LightPalette());
    EXPECT_TRUE(answer.problems.empty());
    EXPECT_EQ(answer.nA, "64");
    EXPECT_EQ(answer.nB, "64");
    EXPECT_EQ(answer.total, "128");
    // Power at the rounded-up sizes: 64 per group overshoots the target, so this lies just above
    // 0,80.
    EXPECT_EQ(answer.powerReached, local("0,8015"));
    // "–" marks an answer the given fields cannot yield; the note beside it names the field still
    // needed.
    EXPECT_EQ(answer.dMin, "–");
    EXPECT_EQ(answer.sensitivityNote, "Angiv antal.");
    EXPECT_EQ(answer.power, "–");
    EXPECT_FALSE(answer.powerCurve.svg.empty());
    // The power curve needs only d, the sensitivity curve needs sizes, so with d alone only the
    // first is drawn.
    EXPECT_TRUE(answer.sensitivityCurve.svg.empty());

    // Sizes only.
    answer = plan::Answer(Input(separator, "", "20", "20"), separator, plot::LightPalette());
    EXPECT_EQ(answer.dMin, local("0,9091"));
    EXPECT_EQ(answer.nA, "–");
    EXPECT_EQ(answer.aprioriNote, "Angiv d.");
    EXPECT_EQ(answer.powerNote, "Angiv d.");
    EXPECT_FALSE(answer.sensitivityCurve.svg.empty());

    // Both, one-sided at 1 %.
    FormInput input = Input(separator, local("0,5"), "20", "20");
    input.alpha = local("0,01");
    input.tails = 1;
    // One-sided at 1 % with 20 + 20: the power is well below the target, and both curves are drawn
    // since d and sizes are both given.
    answer = plan::Answer(input, separator, plot::LightPalette());
    EXPECT_TRUE(answer.problems.empty());
    EXPECT_EQ(answer.power, local("0,2115"));
    EXPECT_FALSE(answer.powerCurve.svg.empty());
    EXPECT_FALSE(answer.sensitivityCurve.svg.empty());

    // Ratio 3, nB left empty: ceil(3 nA).
    input = Input(separator, local("0,5"), "10");
    input.ratio = "3";
    answer = plan::Answer(input, separator, plot::LightPalette());
    EXPECT_EQ(answer.nA, "43");
    EXPECT_EQ(answer.nB, "129");
    EXPECT_EQ(answer.total, "172");
    EXPECT_HAS(answer.powerCurve.description, "Ved de givne 10 + 30 er styrken");

    // Paired with r 0.5: d_z 0.5, 34 pairs.
    input = Input(separator, local("0,5"), "34");
    input.design = FormDesign::PairedWithR;
    input.r = local("0,5");
    answer = plan::Answer(input, separator, plot::LightPalette());
    EXPECT_EQ(answer.nA, "34");
    EXPECT_EQ(answer.nB, "");
    EXPECT_EQ(answer.total, "34");
    EXPECT_EQ(answer.power, local("0,8078"));
  }
}

// Each row breaks one field (or two, in the last row) and lists the exact problems expected, in
// order, with a comma separator.
TEST(PlanningForm, NamesEachWrongField) {
  const struct {
    const char* name;
    FormDesign design;
    // C strings so that a row can leave a field as "" and have it read as blank.
    const char *alpha, *power, *ratio, *r, *d, *nA, *nB;
    std::vector<std::string> problems;
  } rows[] = {
      {"alpha above 0.5",
       FormDesign::TwoGroups,
       "0,6",
       "0,80",
       "1",
       "",
       "0,5",
       "",
       "",
       {"α: skal ligge over 0 og højst 0,5"}},
      {"alpha 0",
       FormDesign::TwoGroups,
       "0",
       "0,80",
       "1",
       "",
       "0,5",
       "",
       "",
       {"α: skal ligge over 0 og højst 0,5"}},
      {"alpha no number",
       FormDesign::TwoGroups,
       "fem",
       "0,80",
       "1",
       "",
       "0,5",
       "",
       "",
       {"α: 'fem' er ikke et tal"}},
      {"alpha empty", FormDesign::TwoGroups, "", "0,80", "1", "", "0,5", "", "", {"α: mangler"}},
      {"power not above alpha",
       FormDesign::TwoGroups,
       "0,05",
       "0,05",
       "1",
       "",
       "0,5",
       "",
       "",
       {"Ønsket styrke: skal ligge over α (0,05) og under 1"}},
      {"power 1",
       FormDesign::TwoGroups,
       "0,001",
       "1",
       "1",
       "",
       "0,5",
       "",
       "",
       {"Ønsket styrke: skal ligge over α (0,001) og under 1"}},
      {"ratio 0",
       FormDesign::TwoGroups,
       "0,05",
       "0,80",
       "0",
       "",
       "0,5",
       "",
       "",
       {"Forhold nB/nA: skal ligge fra 0,01 til 100"}},
      {"r 1",
       FormDesign::PairedWithR,
       "0,05",
       "0,80",
       "1",
       "1",
       "0,5",
       "",
       "",
       {"Korrelation r: skal ligge mellem -1 og 1 (begge udelukket)"}},
      {"n 1",
       FormDesign::TwoGroups,
       "0,05",
       "0,80",
       "1",
       "",
       "0,5",
       "1",
       "20",
       {"Antal i gruppe A: '1' er ikke et helt tal fra 2 til 2147483647"}},
      {"n B a fraction",
       FormDesign::TwoGroups,
       "0,05",
       "0,80",
       "1",
       "",
       "0,5",
       "20",
       "2,5",
       {"Antal i gruppe B: '2,5' er ikke et helt tal fra 2 til 2147483647"}},
      {"only n B",
       FormDesign::TwoGroups,
       "0,05",
       "0,80",
       "1",
       "",
       "0,5",
       "",
       "20",
       {"Antal i gruppe A: mangler"}},
      {"one group n",
       FormDesign::OneGroup,
       "0,05",
       "0,80",
       "1",
       "",
       "0,5",
       "x",
       "",
       {"Antal: 'x' er ikke et helt tal fra 2 til 2147483647"}},
      {"d_z no number",
       FormDesign::PairedDz,
       "0,05",
       "0,80",
       "1",
       "",
       "0.5",
       "",
       "",
       {"d_z: '0.5' er ikke et tal"}},
      {"two at once",
       FormDesign::TwoGroups,
       "1",
       "2",
       "1",
       "",
       "",
       "",
       "",
       {"α: skal ligge over 0 og højst 0,5", "Ønsket styrke: skal ligge over α (0,05) og under 1"}},
  };
  // The input starts from a default-constructed FormInput rather than DefaultInput, so only the
  // fields set here matter; tails keeps FormInput's own default.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    FormInput input;
    input.design = row.design;
    input.alpha = row.alpha;
    input.power = row.power;
    input.ratio = row.ratio;
    input.r = row.r;
    input.d = row.d;
    input.nA = row.nA;
    input.nB = row.nB;
    const plan::FormAnswer answer = plan::Answer(input, ',', plot::LightPalette());
    // Besides range errors, the table shows that "0.5" is rejected under a comma separator, and
    // that when alpha itself is rejected the power message names α as 0,05 rather than the
    // rejected value.
    EXPECT_EQ(answer.problems, row.problems);
  }
  // A wrong setting leaves every answer out; a wrong size only those that need it.
  FormInput input = Input(',', "0,5", "20", "20");
  input.alpha = "0,6";
  auto answer = plan::Answer(input, ',', plot::LightPalette());
  EXPECT_EQ(answer.nA, "–");
  EXPECT_EQ(answer.dMin, "–");
  EXPECT_EQ(answer.power, "–");
  EXPECT_TRUE(answer.powerCurve.svg.empty());
  // A wrong size (nA = 1) still lets d give the a priori sizes, while d_min is withheld and no
  // note asks for d.
  answer = plan::Answer(Input(',', "0,5", "1", "20"), ',', plot::LightPalette());
  EXPECT_EQ(answer.nA, "64");
  EXPECT_EQ(answer.dMin, "–");
  EXPECT_EQ(answer.powerNote, "");
}

// Two ways no size can exist: at d = 0 power never rises above α, and at a tiny d the needed group
// size exceeds 2147483647; in both no power curve is drawn.
TEST(PlanningForm, SizesThatCannotBe) {
  auto answer = plan::Answer(Input(',', "0"), ',', plot::LightPalette());
  EXPECT_EQ(answer.nA, "–");
  EXPECT_EQ(answer.aprioriNote, "Ved d = 0 når ingen stikprøvestørrelse en styrke over α.");
  answer = plan::Answer(Input(',', "0,00001"), ',', plot::LightPalette());
  EXPECT_EQ(answer.aprioriNote,
            "Den ønskede styrke kræver mere end 2147483647 observationer i en gruppe.");
  EXPECT_TRUE(answer.powerCurve.svg.empty());
}

// Starting from a finished two-group computation: d is written with the form's separator and the
// settings take their default texts.
TEST(PlanningForm, StartsFromTheLastComputation) {
  FormInput input = plan::StartFrom(effect::TwoGroups(1.125, 20, 20), 1.125, ',');
  EXPECT_EQ(input.design, FormDesign::TwoGroups);
  EXPECT_EQ(input.d, "1,125");
  EXPECT_EQ(input.nA, "20");
  EXPECT_EQ(input.nB, "20");
  EXPECT_EQ(input.alpha, "0,05");
  EXPECT_EQ(input.power, "0,80");
  EXPECT_EQ(input.ratio, "1");
  // g in place of d, to the last digit: the planning's power then is the
  // details window's.
  EXPECT_EQ(plan::StartFrom(effect::TwoGroups(1.125, 20, 20), 1.1026, '.').d, "1.1026");
  EXPECT_EQ(plan::StartFrom(effect::TwoGroups(0.1, 20, 20), 0.57893412345678912, ',').d,
            "0,5789341234567891");
  // 39 degrees of freedom: 41 observations in whole numbers.
  input = plan::StartFrom(effect::TValueTwoGroups(2.0, std::int64_t{39}), 0.6, ',');
  EXPECT_EQ(input.nA, "20");
  EXPECT_EQ(input.nB, "21");
  input = plan::StartFrom(effect::OneGroup(-0.4, 25), -0.4, ',');
  EXPECT_EQ(input.design, FormDesign::OneGroup);
  EXPECT_EQ(input.d, "-0,4");
  EXPECT_EQ(input.nA, "25");
  EXPECT_EQ(input.nB, "");
  // A study without sizes leaves both size fields blank.
  input = plan::StartFrom(effect::TwoGroupsWithoutSizes(0.3), 0.3, ',');
  EXPECT_EQ(input.nA, "");
}

// Paired measurements are counted in pairs, in the form and the picture
// (34 pairs: the paired example of check_cli.sh, R pwr).
TEST(PlanningPictures, PairedCountsPairs) {
  // Both paired designs caption the sizes as pairs; the two-group and one-group designs keep the
  // total caption.
  for (const FormDesign design : {FormDesign::PairedDz, FormDesign::PairedWithR}) {
    const plan::FormShape shape = plan::ShapeOf(design);
    EXPECT_EQ(shape.nACaption, "Mindste antal par");
    EXPECT_EQ(shape.totalCaption, "Antal par");
  }
  EXPECT_EQ(plan::ShapeOf(FormDesign::TwoGroups).totalCaption, "Antal i alt");
  EXPECT_EQ(plan::ShapeOf(FormDesign::OneGroup).totalCaption, "Antal i alt");
  // A default plan made paired with r 0.5 and no given sizes, so only the planned size is marked;
  // 34 pairs agrees with the form's paired case above.
  effect::Plan paired;
  paired.design = effect::PlanDesign::Paired;
  paired.r = 0.5;
  const plot::Picture picture =
      plan::PowerCurve(paired, 0.5, std::nullopt, ',', plot::LightPalette());
  EXPECT_HAS(picture.svg, ">Antal par</text>");
  EXPECT_HAS(picture.svg, ">Styrke mod antal par ved d = 0,50");
  EXPECT_HAS(picture.description, "nås ved 34 par (34)");
  // The paired description must not use the two-group wording for a total.
  EXPECT_EQ(picture.description.find("i alt"), std::string::npos);
}

// What the study does not decide stays as the user set it: the test's sides,
// alpha, power, ratio and r, and a design the study's d fits.
TEST(PlanningForm, StartingKeepsTheUsersSettings) {
  // The user's form before starting; each case changes only design and nB, so the kept settings
  // are checked against these values.
  FormInput current;
  current.design = FormDesign::PairedWithR;
  current.tails = 1;
  current.alpha = "0,01";
  current.power = "0,90";
  current.ratio = "2";
  current.r = "0,6";
  current.nA = "30";
  struct Case {
    const char* name;
    FormDesign design;
    effect::Inputs study;
    FormDesign expected;
    const char* nA;
    const char* nB;
  };
  const Case cases[] = {
      {"two groups, paired with r kept", FormDesign::PairedWithR, effect::TwoGroups(0.5, 20, 22),
       FormDesign::PairedWithR, "30", ""},
      {"two groups, d_z does not fit", FormDesign::PairedDz, effect::TwoGroups(0.5, 20, 22),
       FormDesign::TwoGroups, "20", "22"},
      {"one group, d_z kept", FormDesign::PairedDz, effect::OneGroup(0.5, 25), FormDesign::PairedDz,
       "25", ""},
      {"one group, two groups do not fit", FormDesign::TwoGroups, effect::OneGroup(0.5, 25),
       FormDesign::OneGroup, "25", ""},
      {"no sizes: none from before", FormDesign::TwoGroups, effect::TwoGroupsWithoutSizes(0.5),
       FormDesign::TwoGroups, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    current.design = c.design;
    current.nB = "31";
    // This StartFrom takes the current form: tails, alpha, power, ratio and r come from it, and d
    // and the design from the study where the design fits.
    const FormInput input = plan::StartFrom(current, c.study, 0.5, ',');
    EXPECT_EQ(input.design, c.expected);
    EXPECT_EQ(input.d, "0,5");
    EXPECT_EQ(input.nA, c.nA);
    // Sizes come from the study unless the design stays paired with r; then the user's nA 30 and
    // nB 31 are kept, as the first case shows.
    EXPECT_EQ(input.nB, c.expected == FormDesign::PairedWithR ? "31" : c.nB);
    EXPECT_EQ(input.tails, 1);
    EXPECT_EQ(input.alpha, "0,01");
    EXPECT_EQ(input.power, "0,90");
    EXPECT_EQ(input.ratio, "2");
    EXPECT_EQ(input.r, "0,6");
  }
}

// The study: d = 0,57893... from 12 + 12 gives the details window's
// power only when d is handed on whole.
TEST(PlanningForm, TheHandedOnEffectGivesTheDetailsPower) {
  // A d with ten decimals from 12 + 12; the ASSERT stops the test if Compute gives no exact power
  // to compare with.
  const effect::Inputs study = effect::TwoGroups(0.5789341234, 12, 12);
  const effect::Figures figures = effect::Compute(study);
  ASSERT_TRUE(figures.powerExact.value);
  const FormInput input = plan::StartFrom(study, study.d, ',');
  const plan::FormAnswer answer = plan::Answer(input, ',', plot::LightPalette());
  // The form's power must equal the details window's exact power rounded to four places, which
  // holds only if StartFrom passes study.d on without rounding.
  EXPECT_EQ(answer.power, effect::Fixed(*figures.powerExact.value, 4, ','));
}

// The pictures: their data and their texts.
TEST(PlanningPictures, PowerCurve) {
  // A default plan with given 20 + 20: the picture marks the planned total 128 against the given
  // 40.
  const plot::Picture picture =
      plan::PowerCurve(effect::Plan{}, 0.5, effect::Sizes{20, 20}, ',', plot::LightPalette());
  EXPECT_EQ(picture.title, "Styrkekurve");
  for (const std::string part :
       {">Styrke mod samlet antal ved d = 0,50</text>", ">α = 0,05, tosidet test</text>",
        ">Samlet antal observationer</text>", ">Styrke</text>", ">Ønsket styrke 0,80</text>",
        ">Planlagt: 128</text>", ">Givet: 40</text>", ">0,2</text>", ">250</text>", "<polyline"}) {
    EXPECT_HAS(picture.svg, part);
  }
  EXPECT_HAS(picture.description,
             "Den ønskede styrke 0,80 nås ved 128 i alt (64 + 64), med styrken 0,8015.");
  // R pwr: pwr.t2n.test(2, 2, d = 0.5) and (150, 150) and (20, 20).
  EXPECT_HAS(picture.description, "styrken går fra 0,0615 ved 4 i alt til 0,9908 ved 300 i alt.");
  // The description is also the SVG's desc element, so the saved file carries the same text for a
  // screen reader.
  EXPECT_HAS(picture.svg, "<desc>" + picture.description + "</desc>");

  // One-sided, point, dark.
  effect::Plan plan;
  plan.tails = 1;
  plan.alpha = 0.001;
  // Point separator, one-sided and dark palette: the labels switch separator and side, and the
  // dark background colour appears in the SVG.
  const plot::Picture dark = plan::PowerCurve(plan, 0.5, std::nullopt, '.', plot::DarkPalette());
  EXPECT_HAS(dark.svg, ">α = 0.001, ensidet test</text>");
  EXPECT_HAS(dark.svg, ">0.2</text>");
  EXPECT_HAS(dark.svg, plot::DarkPalette().background);

  // A NaN effect gives no SVG at all.
  EXPECT_TRUE(
      plan::PowerCurve(effect::Plan{}, std::nan(""), std::nullopt, ',', plot::LightPalette())
          .svg.empty());
}

// At 20 + 20 the smallest d is labelled with three decimals and described with four; at d = 0 the
// power equals α, 0,0500.
TEST(PlanningPictures, SensitivityCurve) {
  const plot::Picture picture =
      plan::SensitivityCurve(effect::Plan{}, {20, 20}, 0.5, ',', plot::LightPalette());
  EXPECT_EQ(picture.title, "Sensitivitetskurve");
  for (const std::string part :
       {">Styrke mod d ved 20 + 20 observationer</text>", ">Effektstørrelse d</text>",
        ">Styrke</text>", ">Mindste d: 0,909</text>", ">Givet: 0,500</text>"}) {
    EXPECT_HAS(picture.svg, part);
  }
  EXPECT_HAS(picture.description, "Den ønskede styrke 0,80 nås ved d = 0,9091.");
  EXPECT_HAS(picture.description, "styrken går fra 0,0500 ved d = 0,000 til ");

  // Sizes {30, 0}: a zero second size stands for a single count, and a paired plan names its axis
  // d_z; no given d is marked.
  effect::Plan paired;
  paired.design = effect::PlanDesign::Paired;
  const plot::Picture dz =
      plan::SensitivityCurve(paired, {30, 0}, std::nullopt, ',', plot::LightPalette());
  EXPECT_HAS(dz.svg, ">Effektstørrelse d_z</text>");
  EXPECT_HAS(dz.svg, ">Styrke mod d_z ved 30 observationer</text>");
}

TEST(PlanningPictures, Overlap) {
  const plot::Picture picture = plan::OverlapPicture(0.5, ',', plot::LightPalette());
  EXPECT_EQ(picture.title, "Overlap");
  for (const std::string part :
       {">Overlap ved d = 0,50</text>", ">Gruppe A</text>", ">Gruppe B</text>",
        ">Standardafvigelser fra gruppe B's middelværdi</text>", "<polygon"}) {
    EXPECT_HAS(picture.svg, part);
  }
  // R: pnorm(0.5), 2 * pnorm(-0.25), pnorm(0.5 / sqrt(2)).
  const auto words = plan::OverlapSentences(0.5, ',');
  ASSERT_TRUE(words.has_value());
  EXPECT_EQ(words->u3, "Cohens U3: 69,1 % af gruppe A ligger over middelværdien i gruppe B.");
  EXPECT_EQ(words->overlap, "Overlap: de to fordelinger har 80,3 % af deres areal til fælles.");
  EXPECT_EQ(words->superiority,
            "Sandsynligheden for at et tilfældigt medlem af gruppe A ligger over et tilfældigt "
            "medlem af gruppe B: 63,8 %.");
  EXPECT_HAS(picture.description, words->u3);
  EXPECT_HAS(picture.description, words->superiority);
  // A negative d puts U3 below 50 %, here with the point separator.
  EXPECT_EQ(plan::OverlapSentences(-0.8, '.')->u3,
            "Cohens U3: 21.2 % af gruppe A ligger over middelværdien i gruppe B.");

  // At NaN no picture is drawn, but a description is still given, so a screen reader still has
  // text.
  const plot::Picture none = plan::OverlapPicture(std::nan(""), ',', plot::LightPalette());
  EXPECT_TRUE(none.svg.empty());
  EXPECT_FALSE(none.description.empty());
}

// The command's answers and messages; check_cli.sh runs the program itself.
TEST(PlanCommand, AnswersAndMessages) {
  // Runs the command on string streams and returns its exit code: 0 for an answer, 2 for a
  // rejected argument and 1 when output fails, as the checks below show.
  const auto run = [](std::vector<std::string> args, std::string& out, std::string& err) {
    std::ostringstream o, e;
    const int code = plan::RunPlanCommand(args, o, e);
    out = o.str();
    err = e.str();
    return code;
  };
  std::string out, err;
  EXPECT_EQ(run({"--d", "0.5", "--power", "0.8"}, out, err), 0);
  // Tab-separated name and value lines; power and d_min carry ten decimals, sizes none.
  EXPECT_EQ(out, "n_A\t64\nn_B\t64\nn_total\t128\npower\t0.8014595579\n");
  EXPECT_EQ(err, "");
  EXPECT_EQ(run({"--n=20,20", "--power=0.8"}, out, err), 0);
  EXPECT_EQ(out, "d_min\t0.9091290327\n");
  EXPECT_EQ(run({"--d", "0.5", "--n", "20,20", "--alpha", "0.01", "--tails", "1"}, out, err), 0);
  EXPECT_EQ(out, "power\t0.2115472049\n");
  EXPECT_EQ(run({"--d", "0.5", "--power", "0.8", "--design", "paired", "--r", "0.5"}, out, err), 0);
  // Paired output prints n_pairs in place of n_A and n_B.
  EXPECT_EQ(out, "n_pairs\t34\nn_total\t34\npower\t0.8077775013\n");
  // A decimal comma in one number, ";" between the items of a list.
  EXPECT_EQ(run({"--d", "0,5", "--n", "20;20", "--alpha", "0,01", "--tails", "1"}, out, err), 0);
  // Same answer as the point form above; "--n=20,20" shows that a comma also separates list items
  // when no decimal commas are used.
  EXPECT_EQ(out, "power\t0.2115472049\n");

  const struct {
    std::vector<std::string> args;
    std::string message;
  } errors[] = {
      {{"--d", "0.5"}, "angiv to af --d, --n og --power"},
      {{"--d", "0.5", "--n", "20", "--power", "0.8"}, "angiv to af --d, --n og --power"},
      {{"--d", "0", "--power", "0.8"},
       "--d: ved d = 0 når ingen stikprøvestørrelse en styrke over α"},
      {{"--d", "0.5", "--power", "0.8", "--alpha", "0.6"},
       "--alpha: skal ligge over 0 og højst 0.5"},
      {{"--d", "0.5", "--power", "0.04"}, "--power: skal ligge over α (0.05) og under 1"},
      {{"--n", "1,20", "--power", "0.8"}, "--n: '1' er ikke et helt tal fra 2 til 2147483647"},
      {{"--d", "0.5", "--power", "0.8", "--design", "paired", "--r", "-1"},
       "--r: skal ligge mellem -1 og 1 (begge udelukket)"},
      {{"--d", "0,5,1", "--power", "0.8"}, "--d: '0,5,1' er ikke et tal"},
      {{"--d"}, "--d mangler en værdi"},
      {{"--d", "--power", "0.8"}, "--d mangler en værdi"},
      {{"--d", "0.5", "--n", "20", "--ratio", "0.01"},
       "--n: gruppe B får 1 observation (20 · forholdet, rundet op); der skal mindst 2 til"},
      {{"--d", "0.5", "--n", "20,30", "--ratio", "3"},
       "--ratio gælder ikke, når --n giver begge grupper"},
      {{"--d", "0.5", "--", "--n", "20"}, "uventet argument: --n"},
      {{"--d", "1", "--d", "2"}, "--d er givet mere end én gang"},
      {{"--bogus", "1"}, "ukendt tilvalg: --bogus"},
      {{"--r", "0.5", "--d", "1", "--power", "0.8"},
       "--r gælder kun parrede målinger (--design paired)"},
      {{"--design", "one", "--n", "20,20", "--power", "0.8"},
       "--n: én gruppe har ét antal, ikke '20,20'"},
      {{"--design", "three"}, "--design: 'three' er hverken two, one eller paired"},
      {{"--tails", "3"}, "--tails: '3' er hverken 1 eller 2"},
      {{"--d", "0.00001", "--power", "0.8"},
       "--d: Den ønskede styrke kræver mere end 2147483647 observationer i en gruppe."},
  };
  // Every rejected argument exits with 2, writes nothing to standard output and writes one
  // prefixed line to standard error.
  for (const auto& row : errors) {
    SCOPED_TRACE(row.message);
    EXPECT_EQ(run(row.args, out, err), 2);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "Vimra2 plan: " + row.message + "\n");
  }
  // A file that cannot be created is a failure with exit code 1, not a rejected argument.
  EXPECT_EQ(run({"--svg", "/nonexistent-dir/x.svg", "--d", "0.5", "--power", "0.8"}, out, err), 1);
  EXPECT_EQ(err,
            "Vimra2 plan: Kan ikke oprette filen /nonexistent-dir/x.svg: mappen findes ikke\n");

  // Output that cannot be written is a failure, not an empty answer.
  std::ostringstream unwritable, e;
  // The badbit makes every write fail, so the command must check its stream and report rather than
  // exit 0 with no answer.
  unwritable.setstate(std::ios::badbit);
  EXPECT_EQ(plan::RunPlanCommand({"--d", "0.5", "--power", "0.8"}, unwritable, e), 1);
  EXPECT_HAS(e.str(), "Vimra2 plan: kan ikke skrive resultatet på standard-output");
}

// No two labels meet, none crosses a curve, each lies inside its picture.
void ExpectLabelsClear(const plot::Picture& picture, double width, double height) {
  // An ASSERT here returns only from this helper, so the callers check HasFailure to stop their
  // loops.
  ASSERT_FALSE(picture.svg.empty()) << picture.description;
  const plot::Geometry& g = picture.geometry;
  const plot::Box canvas{0, 0, width, height};
  // labels and labelTexts run in parallel; each label is checked against the canvas, against each
  // later label (each pair once) and against every curve.
  for (std::size_t i = 0; i < g.labels.size(); ++i) {
    SCOPED_TRACE(g.labelTexts[i]);
    EXPECT_TRUE(plot::Inside(g.labels[i], canvas));
    for (std::size_t j = i + 1; j < g.labels.size(); ++j) {
      EXPECT_FALSE(plot::Intersect(g.labels[i], g.labels[j])) << "meets " << g.labelTexts[j];
    }
    for (const auto& curve : g.curves) EXPECT_FALSE(plot::Crosses(g.labels[i], curve));
  }
}

// The cases the new-user trial met, and a grid of designs, effects, target
// powers, sizes and correlations, at the saved size and at a phone's width.
TEST(PlanningPictures, LabelsNeverHideEachOtherOrTheCurve) {
  // Paired, r 0.6, target 0.9, given 50: the planned 55 pairs and the given 50 sit close together,
  // a case that tests label placement.
  effect::Plan paired;
  paired.design = effect::PlanDesign::Paired;
  paired.r = 0.6;
  paired.target = 0.9;
  const plot::Picture planned =
      plan::PowerCurve(paired, 0.4, effect::Sizes{50, 0}, ',', plot::LightPalette());
  EXPECT_HAS(planned.svg, ">Planlagt: 55</text>");
  EXPECT_HAS(planned.svg, ">Givet: 50</text>");
  ExpectLabelsClear(planned, plot::kPictureWidth, plot::kPictureHeight);
  // At 100 + 100 the smallest d is 0,398, near the given 0,3.
  const plot::Picture smallest =
      plan::SensitivityCurve(effect::Plan{}, {100, 100}, 0.3, ',', plot::LightPalette());
  EXPECT_HAS(smallest.svg, ">Mindste d: 0,398</text>");
  ExpectLabelsClear(smallest, plot::kPictureWidth, plot::kPictureHeight);

  const struct {
    effect::PlanDesign design;
    std::optional<double> r;
  } designs[] = {{effect::PlanDesign::TwoGroups, std::nullopt},
                 {effect::PlanDesign::OneGroup, std::nullopt},
                 {effect::PlanDesign::Paired, std::nullopt},
                 {effect::PlanDesign::Paired, 0.3},
                 {effect::PlanDesign::Paired, 0.6},
                 {effect::PlanDesign::Paired, 0.9}};
  // 2 sizes × 6 designs × 3 targets × 2 sides × 8 effects × 7 sizes = 4032 combinations, each
  // drawing both curves.
  for (const plot::Size size : {plot::kSavedSize, plot::Size{340, 280}}) {
    for (const auto& design : designs) {
      for (const double target : {0.8, 0.9, 0.95}) {
        for (const int tails : {1, 2}) {
          effect::Plan plan;
          plan.design = design.design;
          plan.r = design.r;
          plan.target = target;
          plan.tails = tails;
          for (const double d : {0.1, 0.2, 0.3, 0.4, 0.5, 0.8, 1.2, 2.0}) {
            for (const std::int64_t n : {5, 10, 20, 50, 55, 100, 300}) {
              SCOPED_TRACE(::testing::Message()
                           << "width " << size.width << ", design " << static_cast<int>(plan.design)
                           << ", r " << design.r.value_or(-1) << ", power " << target << ", tails "
                           << tails << ", d " << d << ", n " << n);
              // Only two groups get a second size; the other designs pass 0, as in the sensitivity
              // test.
              const effect::Sizes sizes{n, plan.design == effect::PlanDesign::TwoGroups ? n : 0};
              ExpectLabelsClear(plan::PowerCurve(plan, d, sizes, ',', plot::LightPalette(), size),
                                size.width, size.height);
              ExpectLabelsClear(
                  plan::SensitivityCurve(plan, sizes, d, ',', plot::LightPalette(), size),
                  size.width, size.height);
              // Stops the whole test at the first failing combination, named by the trace above,
              // so one layout fault does not repeat across thousands.
              if (::testing::Test::HasFailure()) return;
            }
          }
        }
      }
    }
  }
  // The equivalence test's curves: the power curve at the true effect and
  // the power against the symmetric bound ±Δ, with the given bounds marked.
  for (const plot::Size size : {plot::kSavedSize, plot::Size{340, 280}}) {
    // Two groups, one group and paired with r 0.6: 96 equivalence combinations per width.
    for (const auto& design : {designs[0], designs[1], designs[4]}) {
      for (const double target : {0.8, 0.95}) {
        for (const double truth : {0.0, -0.2}) {
          for (const double bound : {0.3, 1.0}) {
            for (const std::int64_t n : {5, 100}) {
              effect::Plan plan;
              plan.design = design.design;
              plan.r = design.r;
              plan.target = target;
              // An equivalence test with symmetric bounds ±bound; truth is passed where the other
              // curves take d.
              plan.test = effect::PlanTest::Equivalence;
              plan.lowerBound = -bound;
              plan.upperBound = bound;
              SCOPED_TRACE(::testing::Message()
                           << "equivalence, width " << size.width << ", design "
                           << static_cast<int>(plan.design) << ", power " << target << ", true "
                           << truth << ", bound " << bound << ", n " << n);
              const effect::Sizes sizes{n, plan.design == effect::PlanDesign::TwoGroups ? n : 0};
              ExpectLabelsClear(
                  plan::PowerCurve(plan, truth, sizes, ',', plot::LightPalette(), size), size.width,
                  size.height);
              ExpectLabelsClear(
                  plan::SensitivityCurve(plan, sizes, truth, ',', plot::LightPalette(), size),
                  size.width, size.height);
              if (::testing::Test::HasFailure()) return;
            }
          }
        }
      }
    }
  }
  // Overlap at negative, zero and large effects, at the saved size and at 300 wide.
  for (const double d : {-3.0, -1.0, -0.2, 0.0, 0.1, 0.3, 0.5, 1.0, 2.0, 4.0}) {
    for (const plot::Size size : {plot::kSavedSize, plot::Size{300, 280}}) {
      SCOPED_TRACE(::testing::Message() << "overlap at d " << d << ", width " << size.width);
      ExpectLabelsClear(plan::OverlapPicture(d, ',', plot::LightPalette(), size), size.width,
                        size.height);
    }
  }
}

}  // namespace
