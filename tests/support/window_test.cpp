// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/window_test.h"

#include <QtTest>

#include "forms/Umain.h"

namespace testsupport {

void WindowTest::init() {
  // The default locale is saved before it is changed, so cleanup can put it back.
  before_ = QLocale();
  if (locale_) QLocale::setDefault(*locale_);
  if (mainWindow_) {
    window_ = new TVimra;
    Vimra = window_;
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
  }
  Prepare();
}

void WindowTest::cleanup() {
  // Finish runs first, while the main window still exists.
  Finish();
  if (window_) {
    delete window_;
    window_ = nullptr;
    Vimra = nullptr;
  }
  QLocale::setDefault(before_);
}

}  // namespace testsupport
