// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/planform.h"

#include <algorithm>
#include <string>
#include <vector>

namespace core {
namespace {

// Designer names of the three lists, the picture tabs and the offer button; Handle compares the
// control name the view reports against these, and the constructor and Fill use them to set the
// lists.
constexpr std::string_view kDesignList = "DesignCombo";
constexpr std::string_view kTailsList = "TailsCombo";
constexpr std::string_view kTestList = "TestCombo";
constexpr std::string_view kTabs = "PictureTabs";
constexpr std::string_view kOffer = "ShowSensitivityButton";

// Copies any range of string-like names into the owned strings that SetItems takes.
std::vector<std::string> Items(const auto& names) { return {names.begin(), names.end()}; }

// Tails to list item: one side is item 1 and any other count is item 0. For example, tails_ 2
// gives item 0. Handle maps the other way: item 1 gives 1 side and any other item gives 2.
int TailsItem(int tails) { return tails == 1 ? 1 : 0; }

// Only the design, d, sizesKnown, nA and nB are compared, so inputs that differ in any other field
// still count as the same computation for StartFrom.
bool SameComputation(const effect::Inputs& a, const effect::Inputs& b) {
  return a.design == b.design && a.d == b.d && a.sizesKnown == b.sizesKnown && a.nA == b.nA &&
         a.nB == b.nB;
}

}  // namespace

// The lists get their items before StartFrom, so the SetCurrent calls in Fill select items that
// exist. Because started_ is still false, StartFrom then fills in the defaults.
PlanForm::PlanForm(View& view) : view_(view) {
  view_.SetItems(kDesignList, Items(plan::kDesignNames), 0);
  view_.SetItems(kTailsList, Items(plan::kTailNames), 0);
  view_.SetItems(kTestList, Items(plan::kTestNames), 0);
  StartFrom(std::nullopt, 0);
}

void PlanForm::StartFrom(const std::optional<effect::Inputs>& inputs, double effect) {
  // The call returns early only after a first start, when both the old and the new call have
  // inputs or both lack them, and, with inputs, when the computation and the effect are unchanged.
  // A repeated call therefore keeps what the user has typed.
  if (started_ && inputs.has_value() == startedFrom_.has_value() &&
      (!inputs || (SameComputation(*inputs, *startedFrom_) && effect == startedEffect_))) {
    return;
  }
  // This must be read before started_ is set just below.
  const bool first = !started_;
  started_ = true;
  startedFrom_ = inputs;
  startedEffect_ = effect;
  const char separator = view_.DecimalSeparator();
  // What the study does not decide stays as the user set it.
  const plan::FormInput current = first ? plan::DefaultInput(separator) : Input();
  // Without inputs the whole form returns to the defaults, so fields the user typed are replaced
  // as well.
  Fill(inputs ? plan::StartFrom(current, *inputs, effect, separator)
              : plan::DefaultInput(separator));
}

void PlanForm::Fill(const plan::FormInput& input) {
  // While this is set, Handle ignores the events that SetCurrent and SetText echo back. Answer
  // then runs once at the end instead of once per field.
  filling_ = true;
  design_ = input.design;
  // Any tails other than 1 is stored as 2, matching what Handle accepts.
  tails_ = input.tails == 1 ? 1 : 2;
  test_ = input.test;
  view_.SetCurrent(kDesignList, static_cast<int>(design_));
  view_.SetCurrent(kTailsList, TailsItem(tails_));
  view_.SetCurrent(kTestList, static_cast<int>(test_));
  // These pointers must stay in the order of kFields, since the loop pairs them by index; Input
  // relies on the same order.
  const std::array<const std::string*, kFields.size()> texts = {
      &input.alpha,      &input.power, &input.ratio, &input.r,  &input.d,
      &input.trueEffect, &input.lower, &input.upper, &input.nA, &input.nB};
  for (std::size_t i = 0; i < kFields.size(); ++i) view_.SetText(kFields[i], *texts[i]);
  filling_ = false;
  // Visibility and captions follow the design_ and test_ just set. Answer then reads the fields
  // back through Input.
  ShowDesign();
  Answer();
}

// The design, tails and test come from the members, not from the lists, so they are only as
// current as the last Fill or Handle.
plan::FormInput PlanForm::Input() const {
  plan::FormInput input;
  input.design = design_;
  input.tails = tails_;
  input.test = test_;
  const std::array<std::string*, kFields.size()> texts = {
      &input.alpha,      &input.power, &input.ratio, &input.r,  &input.d,
      &input.trueEffect, &input.lower, &input.upper, &input.nA, &input.nB};
  for (std::size_t i = 0; i < kFields.size(); ++i) *texts[i] = view_.Text(kFields[i]);
  return input;
}

void PlanForm::Handle(std::string_view control, int value) {
  if (filling_) return;
  if (control == kDesignList) {
    // An out-of-range item is clamped, so a value of -1 selects the first design.
    design_ = static_cast<plan::FormDesign>(
        std::clamp(value, 0, static_cast<int>(plan::kDesignNames.size()) - 1));
    ShowDesign();
  } else if (control == kTailsList) {
    tails_ = value == 1 ? 1 : 2;
  } else if (control == kTestList) {
    test_ = value == 1 ? effect::PlanTest::Equivalence : effect::PlanTest::Difference;
    ShowDesign();
  } else if (control == kTabs) {
    ShowTab(value);
  } else if (control == kOffer) {
    // Without d, the power curve's tab leads to the curve that needs none.
    ShowTab(1);
  } else if (std::find(kFields.begin(), kFields.end(), control) == kFields.end()) {
    return;
  }
  Answer();
}

void PlanForm::ShowTab(int tab) {
  // With two pictures, tab 5 becomes 1 and -1 becomes 0. This keeps tab_ a valid index for
  // ShownPicture, PictureName and Answer.
  tab_ = std::clamp(tab, 0, static_cast<int>(kPictures.size()) - 1);
  view_.SetCurrent(kTabs, tab_);
}

void PlanForm::ShowDesign() {
  // ShapeOf decides from the design and the test which controls are shown and what each caption
  // reads.
  const plan::FormShape shape = plan::ShapeOf(design_, test_);
  // The equivalence test takes a true effect and bounds; its one-sided
  // tests have no sides to choose.
  for (const std::string_view control : {"DLabel", "DEdit", "TailsLabel", "TailsCombo"}) {
    view_.SetVisible(control, !shape.equivalence);
  }
  for (const std::string_view control :
       {"TrueLabel", "TrueEdit", "LowerLabel", "LowerEdit", "UpperLabel", "UpperEdit"}) {
    view_.SetVisible(control, shape.equivalence);
  }
  for (const std::string_view control : {"RatioLabel", "RatioEdit"}) {
    view_.SetVisible(control, shape.ratio);
  }
  for (const std::string_view control : {"NBLabel", "NBEdit", "CaptionNB", "ValueNB"}) {
    view_.SetVisible(control, shape.sizeB);
  }
  for (const std::string_view control : {"RLabel", "REdit"}) {
    view_.SetVisible(control, shape.correlation);
  }
  view_.SetCaption("DLabel", shape.effectLabel);
  view_.SetCaption("NALabel", shape.sizeALabel);
  view_.SetCaption("CaptionNA", shape.nACaption);
  view_.SetCaption("CaptionTotal", shape.totalCaption);
  view_.SetAccessibleName("ValueTotal", shape.totalCaption);
  view_.SetCaption("CaptionDMin", shape.dMinCaption);
  view_.SetCaption("CaptionPower", shape.powerCaption);
}

void PlanForm::Answer() {
  const plan::FormInput input = Input();
  const char separator = view_.DecimalSeparator();
  const plan::FormAnswer answer = plan::Answer(input, separator, plot::LightPalette());

  view_.SetText("ValueNA", answer.nA);
  view_.SetText("ValueNB", answer.nB);
  view_.SetText("ValueTotal", answer.total);
  view_.SetText("ValuePowerReached", answer.powerReached);
  view_.SetText("ValueDMin", answer.dMin);
  view_.SetText("ValuePower", answer.power);
  // A note is shown only while it has text, so an empty note hides its control.
  const auto note = [this](std::string_view control, const std::string& text) {
    view_.SetText(control, text);
    view_.SetVisible(control, !text.empty());
  };
  note("APrioriNote", answer.aprioriNote);
  note("SensitivityNote", answer.sensitivityNote);
  note("PowerNote", answer.powerNote);
  // The problems are joined one per line; with none the text stays empty and ProblemsLabel is
  // hidden.
  std::string problems;
  for (const std::string& problem : answer.problems) {
    if (!problems.empty()) problems += '\n';
    problems += problem;
  }
  note("ProblemsLabel", problems);

  // Each picture drawn by the view for its place and colours, from the same
  // texts.
  view_.SetPicture(kPictures[0], [input, separator](plot::Size size, const plot::Palette& p) {
    return plan::Answer(input, separator, p, size).powerCurve;
  });
  view_.SetPicture(kPictures[1], [input, separator](plot::Size size, const plot::Palette& p) {
    return plan::Answer(input, separator, p, size).sensitivityCurve;
  });
  const std::array<const plot::Picture*, 2> pictures = {&answer.powerCurve,
                                                        &answer.sensitivityCurve};
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    // A title is kept only when non-empty, so PictureName keeps the last title drawn while an
    // answer gives none.
    if (!pictures[i]->title.empty()) titles_[i] = pictures[i]->title;
  }
  view_.SetVisible(kOffer, answer.offerSensitivity);
  // The save and copy buttons are enabled only when the shown tab's curve, computed with the light
  // palette, has SVG text.
  const bool drawn = !pictures[static_cast<std::size_t>(tab_)]->svg.empty();
  for (const std::string_view button : kPictureButtons) view_.SetEnabled(button, drawn);
}

}  // namespace core
