// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/windows.h"

#include <QtTest>

#include "forms/Uforklar.h"
#include "forms/Umain.h"
#include "forms/Uresultat.h"

namespace testsupport {

ProgramWindows::ProgramWindows() : windows_(std::make_unique<forms::Windows>()), first_(Vimra) {}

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

void ProgramWindows::CloseMainWindow() {
  delete window_;
  window_ = nullptr;
  Vimra = nullptr;
  Resultat->hide();
  Forklar->hide();
}

}  // namespace testsupport
