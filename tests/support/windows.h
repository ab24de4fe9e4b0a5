// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "forms/Windows.h"

class TVimra;

namespace testsupport {

// The program's windows as it makes them at start-up (forms::Windows), with
// a fresh main window for each test in place of the first: the start-up and
// per-test sequence of the window tests.
class ProgramWindows {
 public:
  ProgramWindows();
  ~ProgramWindows();
  ProgramWindows(const ProgramWindows&) = delete;
  ProgramWindows& operator=(const ProgramWindows&) = delete;

  // Makes a new main window, the program's Vimra from now on, and shows it;
  // false when it did not come on screen.
  [[nodiscard]] bool OpenMainWindow();
  TVimra* MainWindow() const { return window_; }
  // Frees the test's main window and hides the log and the explanation.
  void CloseMainWindow();

 private:
  std::unique_ptr<forms::Windows> windows_;
  TVimra* first_ = nullptr;
  TVimra* window_ = nullptr;
};

}  // namespace testsupport
