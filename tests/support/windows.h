// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QObject>
#include <QString>
#include <QWidget>
#include <QtGlobal>
#include <memory>

#include "app/Windows.h"

class TVimra;

namespace testsupport {

// A window's control by its designer name; a missing one ends the test
// program, since every later step would only fail for the same reason.
template <class T = QWidget>
T* Child(const QWidget* window, const char* name) {
  T* widget = window->findChild<T*>(QString::fromLatin1(name));
  if (!widget) qFatal("no control %s", name);
  return widget;
}

// The program's windows as it makes them at start-up (app::Windows), and
// prepared as they are once its event loop has been idle, with a fresh main
// window for each test in place of the first: the start-up and per-test
// sequence of the window tests.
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
  std::unique_ptr<app::Windows> windows_;
  TVimra* first_ = nullptr;
  TVimra* window_ = nullptr;
};

// The fixture of the main window's Qt tests, as a base of the test class:
// the program's windows made once, a fresh main window shown and active for
// each test, and the locale pinned to C again after each (a test that needs
// a comma sets the Danish one itself).
class MainWindowTest : public QObject {
  Q_OBJECT

 protected:
  template <class T = QWidget>
  T* Get(const char* name) const {
    return Child<T>(window_, name);
  }
  // Shortcuts work in the active window only.
  static void Activate(QWidget* window);

  TVimra* window_ = nullptr;

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void cleanup();

 private:
  std::unique_ptr<ProgramWindows> windows_;
};

}  // namespace testsupport
