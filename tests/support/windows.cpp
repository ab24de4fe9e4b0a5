// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/windows.h"

#include <QtTest>

#include "forms/Design.h"
#include "forms/Uforklar.h"
#include "forms/Umain.h"
#include "forms/Uresultat.h"

namespace testsupport {

// first_ keeps the Vimra that was there before, which the destructor puts back.
ProgramWindows::ProgramWindows() : windows_(std::make_unique<app::Windows>()), first_(Vimra) {
  // As the windows stand once the program's event loop has been idle.
  windows_->PrepareNow();
}

ProgramWindows::~ProgramWindows() {
  CloseMainWindow();
  Vimra = first_;
}

bool ProgramWindows::OpenMainWindow() {
  window_ = new TVimra;
  Vimra = window_;
  window_->show();
  return QTest::qWaitForWindowExposed(window_);
}

// Deleting a null window_ does nothing, so this may run when no window is open, as the destructor
// may do; Resultat and Forklar are hidden so they are not left shown into the next test.
void ProgramWindows::CloseMainWindow() {
  delete window_;
  window_ = nullptr;
  Vimra = nullptr;
  Resultat->hide();
  Forklar->hide();
}

void MainWindowTest::Activate(QWidget* window) {
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window));
}

// Once per test class: the locale is fixed to C and the program's windows are made, and each test
// then opens its own main window.
void MainWindowTest::initTestCase() {
  forms::InstallFontSubstitutes();
  QLocale::setDefault(QLocale::c());
  windows_ = std::make_unique<ProgramWindows>();
}

void MainWindowTest::cleanupTestCase() { windows_.reset(); }

void MainWindowTest::init() {
  QVERIFY(windows_->OpenMainWindow());
  window_ = windows_->MainWindow();
  Activate(window_);
}

// The locale goes back to C, as initTestCase set it, in case a test changed it.
void MainWindowTest::cleanup() {
  windows_->CloseMainWindow();
  window_ = nullptr;
  QLocale::setDefault(QLocale::c());
}

}  // namespace testsupport
