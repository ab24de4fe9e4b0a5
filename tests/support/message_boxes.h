// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <initializer_list>

namespace testsupport {

// What a modal message box showed before the test answered it.
struct BoxSeen {
  bool shown = false;
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  Qt::TextFormat format = Qt::AutoText;
  QMessageBox::StandardButtons buttons;
  QStringList saveCaptions;  // of Save, Discard and Cancel, those it has
};

// Answers the modal message boxes that come up while it lives, noting what
// each showed: the first with the first of `answers`, the next with the
// next, and every later one with the last (a box without that button gets
// OK, or its first button). Armed before the action that opens a box, which then runs in the
// box's own event loop.
class BoxAnswerer {
 public:
  explicit BoxAnswerer(std::initializer_list<QMessageBox::StandardButton> answers = {
                           QMessageBox::Ok});
  BoxAnswerer(const BoxAnswerer&) = delete;
  BoxAnswerer& operator=(const BoxAnswerer&) = delete;

  // The first box; `shown` is false when none came.
  const BoxSeen& Seen() const { return seen_.isEmpty() ? none_ : seen_.first(); }
  // Every box, in order.
  const QList<BoxSeen>& All() const { return seen_; }
  // The text of the last box, or a null string when none came.
  QString LastText() const { return seen_.isEmpty() ? QString() : seen_.last().text; }

 private:
  QList<QMessageBox::StandardButton> answers_;
  QTimer timer_;
  QList<BoxSeen> seen_;
  BoxSeen none_;
};

}  // namespace testsupport
