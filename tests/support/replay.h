// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/recorded_view.h"

// What every window's replay shares. A replay holds a window's views to its
// form model: the model on a RecordedView gives the reference, and each view
// (the desktop's window test, the page's browser test) takes the same user
// actions and compares its controls with the reference after each one. A
// window's replay (tests/support/replay_<window>.{h,cpp}) draws its actions,
// performs them on its model and writes the steps with TraceJson;
// replay_tool.cpp hands the trace to the page's tests.
//
// The trace is the reference for what the form said. Where it says nothing
// of a property, the property is as designed, and both views' tests take
// the designed state from the window's .ui file (forms/<window>.ui), never
// from the view under test: the desktop's through testsupport::DesignedForm
// (tests/support/designed_form.h), the page's through designed_form() in
// web/tests/ui_form.py.

namespace testsupport {

// One thing the user does, on a control named by its designer name. The
// main window's kinds: "type" (text into an edit), "click", "toggle" (a
// check box), "select" (value: the radio group's item), "tab" (value: the
// page control's tab). A window adds kinds of its own.
struct UserAction {
  std::string kind;
  std::string control;
  int value = 0;
  std::string text;
  friend bool operator==(const UserAction&, const UserAction&) = default;
};

struct ReplayStep {
  UserAction action;
  // Every control of the window after the action, as the model's view
  // holds it (a property unset where it is as designed).
  std::map<std::string, RecordedView::State> controls;
  std::vector<RecordedView::Message> messages;  // the boxes the action raised
  std::vector<core::Question> questions;        // the questions it asked
  std::vector<std::string> log;                 // the lines it sent to the log
};

// The steps as JSON, one step a line:
//   [{"action": {"kind", "control", "value", "text"},
//     "controls": {"<name>": {"visible", "enabled", "checked", "caption",
//                             "accessibleName", "text", "items", "current",
//                             "picture": {"title", "description"}}, ...},
//     "messages": [{"kind": "error" | "warning" | "information",
//                   "caption", "text"}],
//     "questions": [{"caption", "text", "buttons"}],
//     "log": ["line", ...]}, ...]
// A property appears only where the model has set it; every control of the
// window appears in "controls", so the views' tests know which to compare.
std::string TraceJson(const std::vector<ReplayStep>& steps);

// Texts as a JSON list, for the windows' own members of a trace.
std::string JsonList(const std::vector<std::string>& texts);

// The step of an action: the view's controls after it, and what it added to
// the view's boxes and questions and to `log` since the counts given.
ReplayStep StepAfter(const UserAction& action, const RecordedView& view,
                     const std::vector<std::string_view>& controls, std::size_t messagesBefore,
                     std::size_t questionsBefore, const std::vector<std::string>& log,
                     std::size_t logBefore);

}  // namespace testsupport
