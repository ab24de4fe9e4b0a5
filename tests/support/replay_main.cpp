// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/replay_main.h"

#include <random>
#include <utility>

namespace testsupport {

using namespace core::Control;
using core::AnyControl;
using core::Edit;

UserAction Type(Edit edit, std::string text) {
  return {"type", std::string(core::Name(edit)), 0, std::move(text)};
}
UserAction Click(core::Button button) { return {"click", std::string(core::Name(button)), 0, {}}; }
UserAction Toggle(core::CheckBox box) { return {"toggle", std::string(core::Name(box)), 0, {}}; }
UserAction Select(core::RadioGroup group, int item) {
  return {"select", std::string(core::Name(group)), item, {}};
}
UserAction Tab(int index) { return {"tab", std::string(core::Name(PageControl1)), index, {}}; }

namespace {

// The edge cases of the input modes, each reached as a user would.
std::vector<UserAction> EdgeCases() {
  return {// The dispersion cycle: standard errors uncheck the box and keep it
          // unchecked; the third click shows the one-blank caption.
          Click(Button1), Click(Button1), Toggle(CheckBox1), Click(Button1), Click(Button1),
          Click(Button1), Click(Button1),
          // Back to standard deviations with the box checked again.
          Toggle(CheckBox1),
          // One group and back empties group B; the selected item again changes nothing.
          Type(Edit2, "8"), Type(Edit4, "2"), Select(RadioGroup2, 1), Select(RadioGroup2, 0),
          // One group with the sizes asked for: size A and the principle only.
          Toggle(CheckBox1), Select(RadioGroup2, 1), Select(RadioGroup1, 1), Type(Edit1, "1"),
          Type(Edit3, "2"), Type(Edit5, "10"), Click(Button3), Click(Button4),
          // Power and significance follow the box changed last, across the tabs.
          Tab(1), Select(RadioGroup3, 1), Toggle(CheckBox2), Toggle(CheckBox2), Toggle(CheckBox2),
          Select(RadioGroup3, 0), Type(Edit11, "2.5"), Type(Edit13, "10"), Type(Edit14, "22"),
          Click(Button3), Click(Button4), Toggle(CheckBox2), Type(Edit12, "30"), Click(Button3),
          Tab(0),
          // A failure empties the outputs and leaves nothing to log.
          Type(Edit1, "x"), Click(Button3), Click(Button4), Type(Edit1, "1"), Type(Edit3, "-2"),
          Click(Button3), Type(Edit3, "2"), Type(Edit5, "0"), Click(Button3), Type(Edit5, "10"),
          Click(Button3), Click(Button4), Select(RadioGroup2, 0), Toggle(CheckBox1)};
}

// What the user types: numbers that compute, and texts that do not.
constexpr std::array<const char*, 16> kTexts = {"10", "8",   "2",  "3", "0",  "1",   "20",  "15",
                                                "",   "2.5", "-1", "x", "30", "0.5", "100", "4"};

constexpr std::array<Edit, 6> kBasisInputs = {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6};
constexpr std::array<Edit, 4> kTValueInputs = {Edit11, Edit12, Edit13, Edit14};

// What the user could do next.
std::vector<UserAction> Choices(const RecordedView& view, const core::MainForm& form,
                                std::mt19937& random) {
  std::vector<UserAction> choices;
  const auto text = [&random] { return std::string(kTexts[random() % kTexts.size()]); };
  choices.push_back(Tab(1 - form.TabIndex()));
  choices.push_back(Click(Button3));
  choices.push_back(Click(Button4));
  if (form.TabIndex() == 0) {
    choices.push_back(Click(Button1));
    choices.push_back(Toggle(CheckBox1));
    choices.push_back(Select(RadioGroup2, 1 - form.ItemIndex(RadioGroup2)));
    if (view.Usable(core::Name(RadioGroup1)))
      choices.push_back(Select(RadioGroup1, 1 - form.ItemIndex(RadioGroup1)));
    for (const Edit edit : kBasisInputs) {
      if (view.Usable(core::Name(edit))) choices.push_back(Type(edit, text()));
    }
  } else {
    choices.push_back(Toggle(CheckBox2));
    choices.push_back(Select(RadioGroup3, 1 - form.ItemIndex(RadioGroup3)));
    for (const Edit edit : kTValueInputs) {
      if (view.Usable(core::Name(edit))) choices.push_back(Type(edit, text()));
    }
  }
  return choices;
}

// The main window's controls by their designer names, in table order.
std::vector<std::string_view> MainControls() {
  std::vector<std::string_view> names;
  for (const AnyControl c : core::kAllControls) names.push_back(core::Name(c));
  return names;
}

}  // namespace

void Perform(const UserAction& action, RecordedMainWindow& window) {
  RecordedView& view = window.view;
  const std::optional<AnyControl> control = core::FindControl(action.control);
  if (!control) return;
  if (action.kind == "type") {
    view[action.control].text = action.text;
  } else if (action.kind == "click") {
    window.form.Handle({*control, 0});
  } else if (action.kind == "toggle") {
    const bool checked = !view.At(action.control).checked.value_or(true);
    view[action.control].checked = checked;
    window.form.Handle({*control, checked ? 1 : 0});
  } else if (action.kind == "select") {
    view[action.control].current = action.value;
    window.form.Handle({*control, action.value});
  } else if (action.kind == "tab") {
    view[core::Name(TabSheet1)].visible = action.value == 0;
    view[core::Name(TabSheet2)].visible = action.value == 1;
    window.form.Handle({*control, action.value});
  }
}

std::vector<ReplayStep> MainReplay(std::uint32_t seed, std::size_t randomActions) {
  RecordedMainWindow window;
  // The window opens on its first tab, whichever the form's designer left
  // active.
  window.view[core::Name(TabSheet1)].visible = true;
  window.view[core::Name(TabSheet2)].visible = false;
  std::mt19937 random(seed);
  std::vector<UserAction> actions = EdgeCases();
  const std::size_t scripted = actions.size();
  const std::vector<std::string_view> controls = MainControls();
  std::vector<ReplayStep> steps;
  for (std::size_t i = 0; i < scripted + randomActions; ++i) {
    if (i >= scripted) {
      std::vector<UserAction> choices = Choices(window.view, window.form, random);
      actions.push_back(std::move(choices[random() % choices.size()]));
    }
    const std::size_t messages = window.view.messages.size();
    const std::size_t questions = window.view.questions.size();
    const std::size_t lines = window.links.log.size();
    Perform(actions[i], window);
    steps.push_back(
        StepAfter(actions[i], window.view, controls, messages, questions, window.links.log, lines));
  }
  return steps;
}

}  // namespace testsupport
