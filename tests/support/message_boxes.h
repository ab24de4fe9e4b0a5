// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMessageBox>
#include <QString>
#include <QTimer>

namespace testsupport {

// What a modal message box showed before the test answered it.
struct BoxSeen {
  bool shown = false;
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  Qt::TextFormat format = Qt::AutoText;
};

// Answers the next modal message box with OK, noting what it showed. Armed
// before the action that opens the box, which then runs in the box's own
// event loop; a box that never comes leaves Seen().shown false.
class BoxAnswerer {
 public:
  BoxAnswerer();
  BoxAnswerer(const BoxAnswerer&) = delete;
  BoxAnswerer& operator=(const BoxAnswerer&) = delete;

  const BoxSeen& Seen() const { return seen_; }

 private:
  QTimer timer_;
  BoxSeen seen_;
};

}  // namespace testsupport
