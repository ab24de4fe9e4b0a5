// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/message_boxes.h"

#include <QAbstractButton>
#include <QApplication>

namespace testsupport {

BoxAnswerer::BoxAnswerer() {
  timer_.setInterval(10);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    timer_.stop();
    seen_.shown = true;
    seen_.title = box->windowTitle();
    seen_.text = box->text();
    seen_.icon = box->icon();
    seen_.format = box->textFormat();
    box->button(QMessageBox::Ok)->click();
  });
  timer_.start();
}

}  // namespace testsupport
