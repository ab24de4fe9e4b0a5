// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/planform.h"
#include "tests/support/recorded_view.h"

// A replay of user actions on the planning window's form model, for the
// tests that hold both editions to it: the model on a view that only
// remembers gives the reference, and each edition's window replays the same
// actions and compares its controls with it after each one. The texts are
// typed in the Danish decimal separator, as both editions' tests set it.

namespace testsupport {

// One thing the user does: types a text into a field, chooses an item of a
// list, shows a picture's tab, clicks a button.
struct PlanAction {
  enum class Kind : std::uint8_t { Type, Select, Tab, Click };
  Kind kind = Kind::Click;
  std::string control;
  int value = 0;
  std::string text;
};

// Does it on the view, as the view's own control would change, and reports
// it to the form as the views' adapters do.
void Perform(const PlanAction& action, RecordedView& view, core::PlanForm& form);

struct PlanStep {
  PlanAction action;
  // Every control the form has set so far, after the action.
  std::map<std::string, RecordedView::State> controls;
};

// The replay: first the edge cases (each design and side, valid and invalid
// texts, d empty, sizes given and not, the offer of the sensitivity curve,
// both tabs), then `randomActions` actions drawn from the seed among those
// the user could take in the state reached.
std::vector<PlanStep> PlanReplay(std::uint32_t seed, std::size_t randomActions);

// The replay as JSON: a list of steps, each with its action ({"kind",
// "control", "value", "text"}) and "controls": per designer name, each
// property the form has set ("visible", "enabled", "caption",
// "accessibleName", "text", "items", "current", and "picture" as
// {"title", "drawn"} with the "description" of a picture not drawn, since
// the words of a drawn one follow its size).
std::string PlanReplayJson(std::uint32_t seed, std::size_t randomActions);

}  // namespace testsupport
