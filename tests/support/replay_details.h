// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/detailsform.h"

// A replay of user actions on the details window, for the tests that hold
// both views to its form model: the model on a view that only remembers gives
// the reference, and each view (the desktop's window, the page) replays the
// same actions and compares its controls with it after each one.
//
// The window's figures come from the main window's computations, so an action
// is one of: "open" (the window is opened), "compute" (the main window is set
// up as the action says, by tab, boxes, radio items and texts, and "&Beregn"
// is clicked; its boxes are answered), "click" (a button of the window),
// "choose" (a radio button: ChoiceD or ChoiceG, BoundsInD or BoundsInRaw,
// TestStudent or TestWelch) and "type" (a field's new "text": the level, the
// bounds).
//
// The trace is JSON: a list of steps, each with its "action" ({"kind",
// "control", and for "compute" "tab", "checked", "items" and "texts"),
// "controls" (per designer name, each property the form has set: "visible",
// "enabled", "caption", "accessibleName", "toolTip", "text", "checked", and
// "picture" with the picture's words),
// "messages" (the boxes the form raised), "copied" (the text put on the
// clipboard, or null) and "added" (the label of the study added to the
// meta-analysis, or null). The computations use a point as the decimal
// separator.

namespace testsupport {

std::string DetailsReplayJson(std::uint32_t seed, std::size_t randomActions,
                              core::DetailsForm::Overlap overlap);

}  // namespace testsupport
