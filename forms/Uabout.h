// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <memory>

class QTimer;

namespace Ui {
class TAbout;
}

// The small window that stands in for the main window while the program
// closes. Its timer runs from start-up; each tick closes the window, which
// does nothing while it is hidden and ends its modal showing while shown.
class TAbout : public QDialog {
  Q_OBJECT

 public:
  explicit TAbout(QWidget* parent = nullptr);
  ~TAbout() override;

  // The fitting of its captions to their text, which measures them: before
  // it is first shown. Once is enough.
  void Prepare();
  void setVisible(bool visible) override;

 protected:
  // Only the timer ends the showing: the window has no close button, and
  // Escape and the window manager's close are refused.
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Timer1Timer();

  std::unique_ptr<Ui::TAbout> ui;
  QTimer* Timer1;
  bool prepared_ = false;
};

extern TAbout* About;

namespace forms {

// The top-left corner that centres a window of outer size `size` over the
// outer bounds `over` of another, with integer halves and no coordinate below
// 0, so the window never starts off the top or left edge of the screen.
QPoint CentredOver(const QRect& over, const QSize& size);

}  // namespace forms
