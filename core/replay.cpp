// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/replay.h"

#include <cstdio>
#include <random>
#include <utility>

namespace core {
namespace {

using namespace Control;
using Kind = UserAction::Kind;

// Builders for each kind of action; Tab always acts on PageControl1, with the tab index as its
// value.
UserAction Type(Edit edit, std::string text) { return {Kind::Type, edit, 0, std::move(text)}; }
UserAction Click(Button button) { return {Kind::Click, button, 0, {}}; }
UserAction Toggle(CheckBox box) { return {Kind::Toggle, box, 0, {}}; }
UserAction Select(RadioGroup group, int item) { return {Kind::Select, group, item, {}}; }
UserAction Tab(int index) { return {Kind::Tab, PageControl1, index, {}}; }

// The edge cases of the input modes, each reached as a user would.
std::vector<UserAction> EdgeCases() {
  // The steps depend on the state each earlier step leaves behind, so their order matters.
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

// The edits offered for typing on the first tab and on the second.
constexpr std::array<Edit, 6> kBasisInputs = {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6};
constexpr std::array<Edit, 4> kTValueInputs = {Edit11, Edit12, Edit13, Edit14};

// What the user could do next.
std::vector<UserAction> Choices(const RecordingView& view, const MainForm& form,
                                std::mt19937& random) {
  std::vector<UserAction> choices;
  // Each call draws from the generator, so the later draws depend on how many edits were usable.
  const auto text = [&random] { return std::string(kTexts[random() % kTexts.size()]); };
  // The other tab is 1 minus the current one, which assumes exactly two tabs.
  choices.push_back(Tab(1 - form.TabIndex()));
  choices.push_back(Click(Button3));
  choices.push_back(Click(Button4));
  if (form.TabIndex() == 0) {
    choices.push_back(Click(Button1));
    choices.push_back(Toggle(CheckBox1));
    // Selecting 1 minus the current item always offers a change of selection. RadioGroup2 is
    // offered without the Usable check that RadioGroup1 gets.
    choices.push_back(Select(RadioGroup2, 1 - form.ItemIndex(RadioGroup2)));
    if (view.Usable(RadioGroup1))
      choices.push_back(Select(RadioGroup1, 1 - form.ItemIndex(RadioGroup1)));
    for (const Edit edit : kBasisInputs) {
      if (view.Usable(edit)) choices.push_back(Type(edit, text()));
    }
  } else {
    choices.push_back(Toggle(CheckBox2));
    choices.push_back(Select(RadioGroup3, 1 - form.ItemIndex(RadioGroup3)));
    for (const Edit edit : kTValueInputs) {
      if (view.Usable(edit)) choices.push_back(Type(edit, text()));
    }
  }
  // At least the tab and the two buttons are always present, so the modulo in Replay never divides
  // by zero.
  return choices;
}

void AppendJsonString(std::string& out, const std::string& text) {
  out += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  out += '"';
}

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Type:
      return "type";
    case Kind::Click:
      return "click";
    case Kind::Toggle:
      return "toggle";
    case Kind::Select:
      return "select";
    case Kind::Tab:
      return "tab";
  }
  // A value outside the enumeration gives an empty name.
  return "";
}

}  // namespace

bool RecordingView::Usable(AnyControl c) const {
  const State& state = (*this)[c];
  // An unset property counts as shown and enabled, as designed.
  return state.visible.value_or(true) && state.enabled.value_or(true);
}

void Perform(const UserAction& action, RecordingView& view, MainForm& form) {
  switch (action.kind) {
    case Kind::Type:
      // Typing only changes the view's text without an event. The form reads the text through Text
      // when a button or list later asks for an answer.
      view[action.control].text = action.text;
      return;
    case Kind::Click:
      form.Handle({action.control, 0});
      return;
    case Kind::Toggle: {
      // An unset box counts as checked, so the first toggle of a box never set reports 0.
      const bool checked = !view[action.control].checked.value_or(true);
      view[action.control].checked = checked;
      form.Handle({action.control, checked ? 1 : 0});
      return;
    }
    case Kind::Select:
      view[action.control].itemIndex = action.value;
      form.Handle({action.control, action.value});
      return;
    case Kind::Tab:
      // The tab sheets' visibility changes before the form hears of the tab, as the view's own
      // control would.
      view[TabSheet1].visible = action.value == 0;
      view[TabSheet2].visible = action.value == 1;
      form.Handle({action.control, action.value});
      return;
  }
}

// Random actions are drawn one at a time, after the previous action has run, so each draw reflects
// the state that action reached.
std::vector<ReplayStep> Replay(std::uint32_t seed, std::size_t randomActions) {
  RecordingView view;
  MainForm form(view);
  std::mt19937 random(seed);
  std::vector<UserAction> actions = EdgeCases();
  const std::size_t scripted = actions.size();
  std::vector<ReplayStep> steps;
  for (std::size_t i = 0; i < scripted + randomActions; ++i) {
    if (i >= scripted) {
      std::vector<UserAction> choices = Choices(view, form, random);
      actions.push_back(std::move(choices[random() % choices.size()]));
    }
    // The counts before the action mark where its new messages and log lines begin.
    const std::size_t messages = view.messages.size();
    const std::size_t lines = view.log.size();
    Perform(actions[i], view, form);
    ReplayStep step;
    step.action = actions[i];
    // Every control's state is copied, so each step stands alone for comparison.
    for (const AnyControl c : kAllControls) step.controls[PlaceOf(c)] = view[c];
    step.messages.assign(view.messages.begin() + static_cast<std::ptrdiff_t>(messages),
                         view.messages.end());
    step.logLines.assign(view.log.begin() + static_cast<std::ptrdiff_t>(lines), view.log.end());
    steps.push_back(std::move(step));
  }
  return steps;
}

std::string ReplayJson(std::uint32_t seed, std::size_t randomActions) {
  std::string out = "[";
  // Unset properties are omitted; each one written is preceded by a comma.
  const auto flag = [&out](const char* name, const std::optional<bool>& value) {
    if (!value) return;
    out += ",\"";
    out += name;
    out += *value ? "\":true" : "\":false";
  };
  const auto text = [&out](const char* name, const std::optional<std::string>& value) {
    if (!value) return;
    out += ",\"";
    out += name;
    out += "\":";
    AppendJsonString(out, *value);
  };
  bool firstStep = true;
  for (const ReplayStep& step : Replay(seed, randomActions)) {
    // Steps are separated by a comma and a newline, so an empty replay gives "[" followed by a
    // newline and "]".
    out += firstStep ? "\n{" : ",\n{";
    firstStep = false;
    out += "\"action\":{\"kind\":\"";
    out += KindName(step.action.kind);
    out += "\",\"control\":\"";
    out += Name(step.action.control);
    out += "\",\"value\":" + std::to_string(step.action.value) + ",\"text\":";
    AppendJsonString(out, step.action.text);
    out += "},\"controls\":{";
    bool firstControl = true;
    for (const AnyControl c : kAllControls) {
      const RecordingView::State& s = step.controls[PlaceOf(c)];
      out += firstControl ? "\"" : ",\"";
      firstControl = false;
      out += Name(c);
      out += "\":{\"_\":0";  // a first member, so that every other follows a comma
      flag("visible", s.visible);
      flag("enabled", s.enabled);
      flag("checked", s.checked);
      if (s.itemIndex) out += ",\"itemIndex\":" + std::to_string(*s.itemIndex);
      text("caption", s.caption);
      text("accessibleName", s.accessibleName);
      text("text", s.text);
      out += '}';
    }
    out += "},\"messages\":[";
    for (std::size_t i = 0; i < step.messages.size(); ++i) {
      if (i > 0) out += ',';
      // Any message kind other than Error is written as a warning.
      out += step.messages[i].kind == MessageKind::Error ? "{\"kind\":\"error\",\"caption\":"
                                                         : "{\"kind\":\"warning\",\"caption\":";
      AppendJsonString(out, step.messages[i].caption);
      out += ",\"text\":";
      AppendJsonString(out, step.messages[i].text);
      out += '}';
    }
    out += "],\"log\":[";
    for (std::size_t i = 0; i < step.logLines.size(); ++i) {
      if (i > 0) out += ',';
      AppendJsonString(out, step.logLines[i]);
    }
    out += "]}";
  }
  out += "\n]\n";
  return out;
}

}  // namespace core
