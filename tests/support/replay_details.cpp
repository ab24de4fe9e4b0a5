// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/replay_details.h"

#include <array>
#include <exception>
#include <optional>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include "core/calculator.h"
#include "core/controls.h"
#include "platform/json.h"
#include "tests/support/recorded_view.h"

namespace testsupport {
namespace {

using text::Json;

// One computation of the main window as the user sets it up: every choice
// that decides what "&Beregn" reads, and the texts of the fields of both tabs.
struct Setup {
  int tab;
  bool checkBox1;   // "Samme antal": the sizes are not asked for
  bool checkBox2;   // the t value's degrees of freedom rather than its sizes
  int radioGroup1;  // Student or Gauss
  int radioGroup2;  // two groups or one
  int radioGroup3;  // the t value's two groups or one
  std::array<std::pair<std::string_view, std::string_view>, 10> texts;
};

// The computations the replay draws from: each kind the window tells apart.
// d = 1.125 with 20 + 20; under Gauss; without sizes (no report line, no
// study); one group; t(38) = 2.41 from 20 and 20; t = 0 (no sample size);
// one degree of freedom (no g); a text that is no number (nothing to show).
// clang-format off
const Setup kSetups[] = {
    {0, false, true, 0, 0, 0,
     {{{"Edit1", "10.5"}, {"Edit2", "8.25"}, {"Edit3", "2"}, {"Edit4", "2"}, {"Edit5", "20"},
       {"Edit6", "20"}, {"Edit11", ""}, {"Edit12", ""}, {"Edit13", ""}, {"Edit14", ""}}}},
    {0, false, true, 1, 0, 0,
     {{{"Edit1", "10.5"}, {"Edit2", "8.25"}, {"Edit3", "2"}, {"Edit4", "2"}, {"Edit5", "20"},
       {"Edit6", "20"}, {"Edit11", ""}, {"Edit12", ""}, {"Edit13", ""}, {"Edit14", ""}}}},
    {0, true, true, 0, 0, 0,
     {{{"Edit1", "10"}, {"Edit2", "8"}, {"Edit3", "2"}, {"Edit4", "2"}, {"Edit5", ""},
       {"Edit6", ""}, {"Edit11", ""}, {"Edit12", ""}, {"Edit13", ""}, {"Edit14", ""}}}},
    {0, false, true, 0, 1, 0,
     {{{"Edit1", "1"}, {"Edit2", "0"}, {"Edit3", "2"}, {"Edit4", "0"}, {"Edit5", "10"},
       {"Edit6", ""}, {"Edit11", ""}, {"Edit12", ""}, {"Edit13", ""}, {"Edit14", ""}}}},
    {1, false, false, 0, 0, 0,
     {{{"Edit1", ""}, {"Edit2", ""}, {"Edit3", ""}, {"Edit4", ""}, {"Edit5", ""},
       {"Edit6", ""}, {"Edit11", "2.41"}, {"Edit12", ""}, {"Edit13", "20"}, {"Edit14", "20"}}}},
    {1, false, true, 0, 0, 0,
     {{{"Edit1", ""}, {"Edit2", ""}, {"Edit3", ""}, {"Edit4", ""}, {"Edit5", ""},
       {"Edit6", ""}, {"Edit11", "0"}, {"Edit12", "38"}, {"Edit13", ""}, {"Edit14", ""}}}},
    {1, false, true, 0, 0, 1,
     {{{"Edit1", ""}, {"Edit2", ""}, {"Edit3", ""}, {"Edit4", ""}, {"Edit5", ""},
       {"Edit6", ""}, {"Edit11", "2"}, {"Edit12", "1"}, {"Edit13", ""}, {"Edit14", ""}}}},
    {0, false, true, 0, 0, 0,
     {{{"Edit1", "x"}, {"Edit2", "8"}, {"Edit3", "2"}, {"Edit4", "2"}, {"Edit5", "20"},
       {"Edit6", "20"}, {"Edit11", ""}, {"Edit12", ""}, {"Edit13", ""}, {"Edit14", ""}}}},
};
// clang-format on
constexpr std::size_t kSetupCount = std::size(kSetups);

// The main window as "&Beregn" reads it, set up as the user left it.
class SetUpWindow final : public core::Controls {
 public:
  explicit SetUpWindow(const Setup& setup) : setup_(setup) {}
  int ActivePage() const override { return setup_.tab; }
  std::string Text(core::Edit edit) const override {
    for (const auto& [name, text] : setup_.texts) {
      if (name == core::Name(edit)) return std::string(text);
    }
    return {};
  }
  void SetText(core::Edit, const std::string&) override {}
  bool Checked(core::CheckBox box) const override {
    return box == core::Control::CheckBox1 ? setup_.checkBox1 : setup_.checkBox2;
  }
  int ItemIndex(core::RadioGroup group) const override {
    if (group == core::Control::RadioGroup1) return setup_.radioGroup1;
    return group == core::Control::RadioGroup2 ? setup_.radioGroup2 : setup_.radioGroup3;
  }
  char DecimalSeparator() const override { return '.'; }

 private:
  const Setup& setup_;
};

struct Action {
  enum class Kind : std::uint8_t { Open, Compute, Click, Choose, Type };
  Kind kind = Kind::Click;
  std::string control;
  std::size_t setup = 0;  // of a computation
  std::string text;       // typed
};

Action Open() { return {Action::Kind::Open, "Detaljer", 0, {}}; }
Action Compute(std::size_t setup) { return {Action::Kind::Compute, "Button3", setup, {}}; }
Action Click(std::string button) { return {Action::Kind::Click, std::move(button), 0, {}}; }
Action Choose(std::string choice) { return {Action::Kind::Choose, std::move(choice), 0, {}}; }
Action Type(std::string field, std::string text) {
  return {Action::Kind::Type, std::move(field), 0, std::move(text)};
}

// The radio buttons, two to a group, each with the panel it stands in.
struct Choice {
  std::string_view group;
  std::array<std::string_view, 2> buttons;
};
constexpr std::array<Choice, 3> kChoices = {{{"ReportChoice", {"ChoiceD", "ChoiceG"}},
                                             {"BoundsUnit", {"BoundsInD", "BoundsInRaw"}},
                                             {"EquivalenceTest", {"TestStudent", "TestWelch"}}}};

// The fields the user types in, each with the panel it stands in.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kFields = {
    {{"LevelEdit", "LevelPanel"},
     {"BoundLowerEdit", "EquivalenceInputs"},
     {"BoundUpperEdit", "EquivalenceInputs"}}};
// What the user types: levels and bounds that answer and texts that do not.
constexpr std::array<const char*, 10> kTexts = {"90",  "99.9", "abc", "",    "-0.5",
                                                "0.5", "2",    "50",  "100", "-3"};

// The edge cases first, each reached as a user would.
std::vector<Action> EdgeCases() {
  return {// Nothing computed yet; then figures and every copy.
          Open(), Compute(0), Click("KopierButton"), Click("KopierVaerdierButton"),
          Click("KopierDanskButton"), Click("KopierApaButton"), Click("FoejButton"),
          // g instead of d, through new computations; without a g, no line.
          Choose("ChoiceG"), Click("KopierDanskButton"), Compute(4), Compute(6), Choose("ChoiceD"),
          Click("KopierApaButton"),
          // No sizes: no line and no study, and a box says why.
          Compute(2), Click("KopierVaerdierButton"), Click("FoejButton"),
          // Gauss, no effect, one group added, and a failure that leaves nothing.
          Compute(1), Compute(5), Compute(3), Click("FoejButton"), Compute(7), Compute(0),
          // Welch's test and the equivalence test shown.
          Click("MereButton"),
          // The level: another, the largest, no number, out of range, back.
          Type("LevelEdit", "90"), Type("LevelEdit", "99.9"), Type("LevelEdit", "abc"),
          Type("LevelEdit", "49"), Type("LevelEdit", "95"),
          // Bounds: one (its mirror the other), both, Welch, raw units, copies;
          // no number, crossed; then computations that offer less.
          Type("BoundLowerEdit", "-0.5"), Choose("TestWelch"), Click("KopierTostDanskButton"),
          Click("KopierTostApaButton"), Choose("BoundsInRaw"), Type("BoundUpperEdit", "2"),
          Type("BoundUpperEdit", "x"), Type("BoundLowerEdit", "3"), Type("BoundUpperEdit", ""),
          Compute(4), Compute(3), Choose("BoundsInD"), Compute(2), Compute(0),
          // Hidden again with bounds typed, and shown.
          Click("MereButton"), Click("MereButton")};
}

constexpr std::array<std::string_view, 6> kButtons = {"KopierButton",      "KopierVaerdierButton",
                                                      "KopierDanskButton", "KopierApaButton",
                                                      "FoejButton",        "MereButton"};

std::vector<Action> Choices(const RecordedView& view, std::mt19937& random) {
  std::vector<Action> choices;
  for (std::size_t setup = 0; setup < kSetupCount; ++setup) choices.push_back(Compute(setup));
  for (const std::string_view button : kButtons) {
    if (view.Usable(button)) choices.push_back(Click(std::string(button)));
  }
  for (const std::string_view button : {"KopierTostDanskButton", "KopierTostApaButton"}) {
    if (view.Usable("EquivalenceReport") && view.Usable(button)) {
      choices.push_back(Click(std::string(button)));
    }
  }
  for (const Choice& choice : kChoices) {
    if (!view.Usable(choice.group)) continue;
    for (const std::string_view button : choice.buttons) {
      if (view.Usable(button) && !view.At(button).checked.value_or(false)) {
        choices.push_back(Choose(std::string(button)));
      }
    }
  }
  for (const auto& [field, panel] : kFields) {
    if (view.Usable(panel)) {
      choices.push_back(Type(std::string(field), kTexts[random() % kTexts.size()]));
    }
  }
  return choices;
}

const char* KindName(Action::Kind kind) {
  switch (kind) {
    case Action::Kind::Open:
      return "open";
    case Action::Kind::Compute:
      return "compute";
    case Action::Kind::Click:
      return "click";
    case Action::Kind::Choose:
      return "choose";
    case Action::Kind::Type:
      return "type";
  }
  return "";
}

std::string ActionJson(const Action& action) {
  std::string out = "{\"kind\":\"" + std::string(KindName(action.kind)) +
                    "\",\"control\":" + Json(action.control);
  if (action.kind == Action::Kind::Type) out += ",\"text\":" + Json(action.text);
  if (action.kind == Action::Kind::Compute) {
    const Setup& s = kSetups[action.setup];
    out += ",\"tab\":" + std::to_string(s.tab);
    out += std::string(",\"checked\":{\"CheckBox1\":") + (s.checkBox1 ? "true" : "false") +
           ",\"CheckBox2\":" + (s.checkBox2 ? "true" : "false") + "}";
    out += ",\"items\":{\"RadioGroup1\":" + std::to_string(s.radioGroup1) +
           ",\"RadioGroup2\":" + std::to_string(s.radioGroup2) +
           ",\"RadioGroup3\":" + std::to_string(s.radioGroup3) + "}";
    out += ",\"texts\":{";
    for (std::size_t i = 0; i < s.texts.size(); ++i) {
      out += (i > 0 ? "," : "") + Json(s.texts[i].first) + ":" + Json(s.texts[i].second);
    }
    out += "}";
  }
  return out + "}";
}

std::string ControlsJson(const RecordedView& view) {
  std::string out = "{";
  bool first = true;
  for (const auto& [name, state] : view.Controls()) {
    out += (first ? "" : ",") + Json(name) + ":{\"_\":0";  // every other member after a comma
    first = false;
    const auto flag = [&out](const char* key, const std::optional<bool>& value) {
      if (value) out += std::string(",\"") + key + (*value ? "\":true" : "\":false");
    };
    flag("visible", state.visible);
    flag("enabled", state.enabled);
    flag("checked", state.checked);
    if (state.caption) out += ",\"caption\":" + Json(*state.caption);
    if (state.accessibleName) out += ",\"accessibleName\":" + Json(*state.accessibleName);
    if (state.toolTip) out += ",\"toolTip\":" + Json(*state.toolTip);
    if (state.text) out += ",\"text\":" + Json(*state.text);
    if (state.picture) out += ",\"picture\":" + Json(state.picture->description);
    out += "}";
  }
  return out + "}";
}

}  // namespace

std::string DetailsReplayJson(std::uint32_t seed, std::size_t randomActions,
                              core::DetailsForm::Overlap overlap) {
  RecordedView view;
  std::optional<std::string> copied, added;
  core::DetailsForm::Links links;
  links.copy = [&copied](const std::string& text) { copied = text; };
  links.logNumber = [] { return 1; };  // nothing is logged in the replay
  links.addStudy = [&added](const meta::Study& study) { added = study.label; };
  core::DetailsForm form(view, std::move(links), overlap);
  core::CalcRecord record;
  std::optional<effect::Inputs> latest;  // the main window's last successful computation

  std::mt19937 random(seed);
  std::vector<Action> actions = EdgeCases();
  const std::size_t scripted = actions.size();
  std::string out = "[";
  for (std::size_t i = 0; i < scripted + randomActions; ++i) {
    if (i >= scripted) {
      const std::vector<Action> choices = Choices(view, random);
      actions.push_back(choices[random() % choices.size()]);
    }
    const Action& action = actions[i];
    const std::size_t messages = view.messages.size();
    copied.reset();
    added.reset();
    switch (action.kind) {
      case Action::Kind::Open:
        form.Show(latest);
        break;
      case Action::Kind::Compute: {
        SetUpWindow window(kSetups[action.setup]);
        try {
          core::Button3Click(window, record, latest);
        } catch (const std::exception&) {
          latest.reset();  // the main window's box; the details have nothing
        }
        form.Show(latest);
        break;
      }
      case Action::Kind::Click:
        form.Handle(action.control);
        break;
      case Action::Kind::Choose:
        for (const Choice& choice : kChoices) {
          if (choice.buttons[0] != action.control && choice.buttons[1] != action.control) continue;
          for (const std::string_view button : choice.buttons) {
            view[button].checked = button == action.control;
          }
        }
        form.Handle(action.control, 1);
        break;
      case Action::Kind::Type:
        view[action.control].text = action.text;
        form.Handle(action.control);
        break;
    }
    out += (i == 0 ? "\n{\"action\":" : ",\n{\"action\":") + ActionJson(action);
    out += ",\"controls\":" + ControlsJson(view) + ",\"messages\":[";
    for (std::size_t m = messages; m < view.messages.size(); ++m) {
      out += (m > messages ? ",{\"caption\":" : "{\"caption\":") + Json(view.messages[m].caption) +
             ",\"text\":" + Json(view.messages[m].text) + "}";
    }
    out += "],\"copied\":" + (copied ? Json(*copied) : std::string("null"));
    out += ",\"added\":" + (added ? Json(*added) : std::string("null")) + "}";
  }
  return out + "\n]\n";
}

}  // namespace testsupport
