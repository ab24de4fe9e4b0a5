// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/replay_plan.h"

#include <array>
#include <random>
#include <utility>

#include "platform/json.h"
#include "tests/support/replay.h"

namespace testsupport {
namespace {

using Kind = PlanAction::Kind;
using core::PlanForm;

PlanAction Type(std::string field, std::string text) {
  return {Kind::Type, std::move(field), 0, std::move(text)};
}
PlanAction Select(std::string list, int item) { return {Kind::Select, std::move(list), item, {}}; }
PlanAction Tab(int index) { return {Kind::Tab, "PictureTabs", index, {}}; }
PlanAction Click(std::string button) { return {Kind::Click, std::move(button), 0, {}}; }

// The edge cases, each reached as a user would.
std::vector<PlanAction> EdgeCases() {
  return {
      // Without d: the offer of the sensitivity curve, which needs sizes.
      Click("ShowSensitivityButton"), Type("NAEdit", "20"), Tab(0), Click("ShowSensitivityButton"),
      // d and both sizes; group B left to the ratio; a size that is no size.
      Type("DEdit", "0,5"), Type("NBEdit", "20"), Type("NBEdit", ""), Type("RatioEdit", "2"),
      Type("NAEdit", "1"), Type("NAEdit", "20"),
      // Settings out of range and no number; d no number.
      Type("AlphaEdit", "0,6"), Type("AlphaEdit", "x"), Type("AlphaEdit", "0,05"),
      Type("PowerEdit", "0,01"), Type("PowerEdit", "0,8"), Type("RatioEdit", "0"),
      Type("RatioEdit", "1"), Type("DEdit", "abc"), Type("DEdit", "0"), Type("DEdit", "0,5"),
      // One side; each design with its own fields.
      Select("TailsCombo", 1), Select("DesignCombo", 1), Select("DesignCombo", 2),
      Select("DesignCombo", 3), Type("REdit", "1"), Type("REdit", "0,7"), Tab(0),
      Select("DesignCombo", 0), Select("TailsCombo", 0),
      // d empty again with sizes: the offer comes back.
      Type("DEdit", ""), Type("NAEdit", ""),
      // Equivalence: its fields instead of d and the sides; sizes, a true
      // effect at a bound and beyond, an upper bound left to mirror the lower
      // one, crossed and wrong bounds; each design; back to the t test.
      Select("TestCombo", 1), Type("NAEdit", "20"), Tab(1), Type("TrueEdit", "0,5"),
      Type("TrueEdit", "0,7"), Type("TrueEdit", "0,1"), Type("UpperEdit", ""),
      Type("LowerEdit", "0"), Type("LowerEdit", "x"), Type("LowerEdit", "-0,4"),
      Type("UpperEdit", "-0,5"), Type("UpperEdit", "0,6"), Type("TrueEdit", ""),
      Type("TrueEdit", "0"), Select("DesignCombo", 1), Select("DesignCombo", 3), Tab(0),
      Select("DesignCombo", 0), Type("NAEdit", ""), Select("TestCombo", 0)};
}

// What the user types: numbers that answer and texts that do not.
constexpr std::array<const char*, 13> kTexts = {"0,05", "0,5", "20", "",     "x",  "1",   "0,8",
                                                "2",    "0",   "-1", "0,01", "35", "-0,5"};

std::vector<PlanAction> Choices(const RecordedView& view, const PlanForm& form,
                                std::mt19937& random) {
  std::vector<PlanAction> choices;
  choices.push_back(Select("DesignCombo", static_cast<int>(random() % plan::kDesignNames.size())));
  if (view.Usable("TailsCombo")) {
    choices.push_back(Select("TailsCombo", static_cast<int>(random() % 2)));
  }
  choices.push_back(Select("TestCombo", static_cast<int>(random() % plan::kTestNames.size())));
  choices.push_back(Tab(form.ShownPicture() == PlanForm::kPictures[0] ? 1 : 0));
  if (view.Usable("ShowSensitivityButton")) choices.push_back(Click("ShowSensitivityButton"));
  for (const std::string_view field : PlanForm::kFields) {
    if (view.Usable(field)) {
      choices.push_back(Type(std::string(field), kTexts[random() % kTexts.size()]));
    }
  }
  return choices;
}

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Type:
      return "type";
    case Kind::Select:
      return "select";
    case Kind::Tab:
      return "tab";
    case Kind::Click:
      return "click";
  }
  return "";
}

}  // namespace

void Perform(const PlanAction& action, RecordedView& view, PlanForm& form) {
  switch (action.kind) {
    case Kind::Type:
      view[action.control].text = action.text;
      form.Handle(action.control);
      return;
    case Kind::Select:
    case Kind::Tab:
      view[action.control].current = action.value;
      form.Handle(action.control, action.value);
      return;
    case Kind::Click:
      form.Handle(action.control);
      return;
  }
}

std::vector<PlanStep> PlanReplay(std::uint32_t seed, std::size_t randomActions) {
  RecordedView view;
  view.separator = ',';
  PlanForm form(view);
  std::mt19937 random(seed);
  std::vector<PlanAction> actions = EdgeCases();
  const std::size_t scripted = actions.size();
  std::vector<PlanStep> steps;
  for (std::size_t i = 0; i < scripted + randomActions; ++i) {
    if (i >= scripted) {
      std::vector<PlanAction> choices = Choices(view, form, random);
      actions.push_back(std::move(choices[random() % choices.size()]));
    }
    Perform(actions[i], view, form);
    steps.push_back({actions[i], {view.Controls().begin(), view.Controls().end()}});
  }
  return steps;
}

std::string PlanReplayJson(std::uint32_t seed, std::size_t randomActions) {
  std::string out = "[";
  const auto member = [&out](const char* name, const std::string& json) {
    out += ",\"";
    out += name;
    out += "\":";
    out += json;
  };
  const auto flag = [](bool on) { return std::string(on ? "true" : "false"); };
  bool firstStep = true;
  for (const PlanStep& step : PlanReplay(seed, randomActions)) {
    out += firstStep ? "\n{" : ",\n{";
    firstStep = false;
    out += "\"action\":{\"kind\":\"";
    out += KindName(step.action.kind);
    out += "\",\"control\":" + text::Json(step.action.control) +
           ",\"value\":" + std::to_string(step.action.value) +
           ",\"text\":" + text::Json(step.action.text) + "},\"controls\":{";
    bool firstControl = true;
    for (const auto& [name, s] : step.controls) {
      out += firstControl ? "" : ",";
      firstControl = false;
      out += text::Json(name) + ":{\"_\":0";  // a first member, so that every other follows a comma
      if (s.visible) member("visible", flag(*s.visible));
      if (s.enabled) member("enabled", flag(*s.enabled));
      if (s.caption) member("caption", text::Json(*s.caption));
      if (s.accessibleName) member("accessibleName", text::Json(*s.accessibleName));
      if (s.text) member("text", text::Json(*s.text));
      if (s.items) member("items", JsonList(*s.items));
      if (s.current) member("current", std::to_string(*s.current));
      if (s.picture) {
        const bool drawn = !s.picture->svg.empty();
        std::string picture =
            "{\"title\":" + text::Json(s.picture->title) + ",\"drawn\":" + flag(drawn);
        if (!drawn) picture += ",\"description\":" + text::Json(s.picture->description);
        member("picture", picture + '}');
      }
      out += '}';
    }
    out += "}}";
  }
  out += "\n]\n";
  return out;
}

}  // namespace testsupport
