// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/message_boxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <algorithm>

namespace testsupport {
namespace {

// The box's standard button, or for a question asked with captions of its
// own (core::View::Ask), the one in that button's place: saving as
// accepting, cancelling as rejecting, discarding as any other.
QAbstractButton* ButtonFor(QMessageBox* box, QMessageBox::StandardButton standard) {
  // A real standard button is taken first; roles stand in only when the box has custom captions.
  if (QAbstractButton* button = box->button(standard)) return button;
  for (QAbstractButton* button : box->buttons()) {
    const QMessageBox::ButtonRole role = box->buttonRole(button);
    switch (standard) {
      case QMessageBox::Save:
        if (role == QMessageBox::AcceptRole) return button;
        break;
      case QMessageBox::Cancel:
        if (role == QMessageBox::RejectRole) return button;
        break;
      case QMessageBox::Discard:
        // Discard takes the first button that neither accepts nor rejects.
        if (role != QMessageBox::AcceptRole && role != QMessageBox::RejectRole) return button;
        break;
      default:
        break;
    }
  }
  return nullptr;
}

}  // namespace

BoxAnswerer::BoxAnswerer(std::initializer_list<QMessageBox::StandardButton> answers)
    : answers_(answers) {
  // With no answers given, every box is answered with Ok.
  if (answers_.isEmpty()) answers_.append(QMessageBox::Ok);
  timer_.setInterval(10);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // A tick with no visible message box records nothing.
    if (!box || !box->isVisible()) return;
    // Captions of the buttons in the save, discard and cancel places, in that order, for those
    // present.
    QStringList captions;
    for (const QMessageBox::StandardButton b :
         {QMessageBox::Save, QMessageBox::Discard, QMessageBox::Cancel}) {
      if (QAbstractButton* shown = ButtonFor(box, b)) captions << shown->text();
    }
    seen_.append({true, box->windowTitle(), box->text(), box->icon(), box->textFormat(),
                  box->standardButtons(), captions});
    // The nth box gets the nth answer, and the last answer repeats after that. With {Save, Cancel}
    // the third box also gets Cancel.
    const QMessageBox::StandardButton answer =
        answers_[std::min(seen_.size(), answers_.size()) - 1];
    QAbstractButton* button = ButtonFor(box, answer);
    // Falls back to Ok, then to the first button. If nothing is clicked, the box stays up and the
    // next tick records it again.
    if (!button) button = box->button(QMessageBox::Ok);
    if (!button) button = box->buttons().value(0);
    if (button) button->click();
  });
  timer_.start();
}

}  // namespace testsupport
