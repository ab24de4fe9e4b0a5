// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/replay.h"

#include "platform/json.h"

namespace testsupport {
namespace {

const char* KindName(core::MessageKind kind) {
  switch (kind) {
    case core::MessageKind::Error:
      return "error";
    case core::MessageKind::Warning:
      return "warning";
    case core::MessageKind::Information:
      return "information";
  }
  return "";
}

// Writes only the properties the view has set, so a property still as designed is absent from the
// object. The tool tip is not written, and a picture adds just its title and description, not its
// SVG.
std::string StateJson(const RecordedView::State& s) {
  std::string out = "{\"_\":0";  // a first member, so that every other follows a comma
  const auto flag = [&out](const char* name, const std::optional<bool>& value) {
    if (value) out += std::string(",\"") + name + (*value ? "\":true" : "\":false");
  };
  const auto words = [&out](const char* name, const std::optional<std::string>& value) {
    if (value) out += std::string(",\"") + name + "\":" + text::Json(*value);
  };
  flag("visible", s.visible);
  flag("enabled", s.enabled);
  flag("checked", s.checked);
  words("caption", s.caption);
  words("accessibleName", s.accessibleName);
  words("text", s.text);
  if (s.items) out += ",\"items\":" + JsonList(*s.items);
  if (s.current) out += ",\"current\":" + std::to_string(*s.current);
  if (s.picture) {
    out += ",\"picture\":{\"title\":" + text::Json(s.picture->title) +
           ",\"description\":" + text::Json(s.picture->description) + '}';
  }
  return out + '}';
}

}  // namespace

// Joins each text's JSON form with commas between brackets; an empty list gives "[]".
std::string JsonList(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += ',';
    out += text::Json(texts[i]);
  }
  return out + ']';
}

// Each named control's state comes through At, so a control the view never touched gets the
// designed state with every property unset. The three counts mark where this action's boxes,
// questions and log lines begin, and must not exceed the current sizes.
ReplayStep StepAfter(const UserAction& action, const RecordedView& view,
                     const std::vector<std::string_view>& controls, std::size_t messagesBefore,
                     std::size_t questionsBefore, const std::vector<std::string>& log,
                     std::size_t logBefore) {
  ReplayStep step;
  step.action = action;
  for (const std::string_view control : controls) {
    step.controls.emplace(std::string(control), view.At(control));
  }
  // Keeps only what was appended after the count taken before the action: with messagesBefore 2
  // and three messages, only the third goes into the step.
  step.messages.assign(view.messages.begin() + static_cast<std::ptrdiff_t>(messagesBefore),
                       view.messages.end());
  step.questions.assign(view.questions.begin() + static_cast<std::ptrdiff_t>(questionsBefore),
                        view.questions.end());
  step.log.assign(log.begin() + static_cast<std::ptrdiff_t>(logBefore), log.end());
  return step;
}

// Puts one step on each line: the first opens with "\n{", each later one with ",\n{", and the list
// ends with "\n]\n". An empty list of steps gives "[\n]\n".
std::string TraceJson(const std::vector<ReplayStep>& steps) {
  std::string out = "[";
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const ReplayStep& step = steps[i];
    out += i == 0 ? "\n{" : ",\n{";
    out += "\"action\":{\"kind\":" + text::Json(step.action.kind) +
           ",\"control\":" + text::Json(step.action.control) +
           ",\"value\":" + std::to_string(step.action.value) +
           ",\"text\":" + text::Json(step.action.text) + "},\"controls\":{";
    bool first = true;
    // Controls come out in the map's order, sorted by name, and not in the order passed to
    // StepAfter.
    for (const auto& [name, state] : step.controls) {
      out += first ? "" : ",";
      first = false;
      out += text::Json(name) + ':' + StateJson(state);
    }
    out += "},\"messages\":[";
    for (std::size_t m = 0; m < step.messages.size(); ++m) {
      const RecordedView::Message& message = step.messages[m];
      out += m == 0 ? "" : ",";
      // Any kind outside the three that KindName handles is written as an empty string.
      out += std::string("{\"kind\":\"") + KindName(message.kind) +
             "\",\"caption\":" + text::Json(message.caption) +
             ",\"text\":" + text::Json(message.text) + '}';
    }
    out += "],\"questions\":[";
    for (std::size_t q = 0; q < step.questions.size(); ++q) {
      const core::Question& question = step.questions[q];
      out += q == 0 ? "" : ",";
      out += "{\"caption\":" + text::Json(question.caption) +
             ",\"text\":" + text::Json(question.text) +
             ",\"buttons\":" + JsonList(question.buttons) + '}';
    }
    out += "],\"log\":" + JsonList(step.log) + '}';
  }
  return out + "\n]\n";
}

}  // namespace testsupport
