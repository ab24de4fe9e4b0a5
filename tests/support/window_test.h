// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QObject>
#include <optional>

class TVimra;

namespace testsupport {

// The fixture of the Qt tests of the windows beside the main one (details,
// planning, meta-analysis), as a base of the test class: each test starts in
// the locale given (the machine's when none) and, when asked, with a fresh
// main window, the program's Vimra, shown (`window_`); after it, the window
// goes and the locale is the one before. A test class with more to make
// overrides Prepare and Finish.
class WindowTest : public QObject {
  Q_OBJECT

 protected:
  WindowTest(std::optional<QLocale> locale, bool mainWindow)
      : locale_(std::move(locale)), mainWindow_(mainWindow) {}

  virtual void Prepare() {}  // after the fixture's start of a test
  virtual void Finish() {}   // before the fixture's end of a test

  TVimra* window_ = nullptr;

 private slots:
  void init();
  void cleanup();

 private:
  std::optional<QLocale> locale_;
  bool mainWindow_;
  QLocale before_;
};

}  // namespace testsupport
