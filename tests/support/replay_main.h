// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/controls.h"
#include "core/mainform.h"
#include "tests/support/recorded_view.h"
#include "tests/support/replay.h"

// The main window's replay (tests/support/replay.h): the edge cases of the
// input modes, then actions drawn from a seed, on core::MainForm with a view
// that only remembers.

namespace testsupport {

// What the main window sends to the other windows, remembered.
class RecordedMainLinks final : public core::MainWindowLinks {
 public:
  void AppendToLog(const std::vector<std::string>& lines) override {
    log.insert(log.end(), lines.begin(), lines.end());
  }
  void DetailsChanged() override { ++detailsChanges; }

  std::vector<std::string> log;
  int detailsChanges = 0;
};

// The main window's form model on a view that only remembers.
struct RecordedMainWindow {
  RecordedView view;
  RecordedMainLinks links;
  core::MainForm form{view, links};
};

UserAction Type(core::Edit edit, std::string text);
UserAction Click(core::Button button);
UserAction Toggle(core::CheckBox box);
UserAction Select(core::RadioGroup group, int item);
UserAction Tab(int index);

// Does it on the view, as the view's own controls would change, and reports
// it to the form as the view's adapter does.
void Perform(const UserAction& action, RecordedMainWindow& window);

// The replay: first the edge cases of the input modes, then `randomActions`
// actions drawn from the seed, each one that the user could take in the
// state reached (a control shown and enabled, on the active tab).
std::vector<ReplayStep> MainReplay(std::uint32_t seed, std::size_t randomActions);

}  // namespace testsupport
