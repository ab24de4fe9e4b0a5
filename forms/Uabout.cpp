// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Uabout.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>

#include "forms/Design.h"
#include "ui_Uabout.h"

TAbout* About = nullptr;

TAbout::TAbout(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TAbout>()) {
  forms::BuildWithDesignFonts([this] { ui->setupUi(this); });
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  // Its ticks close the window all through the run; that must never count as
  // the program's last window closing.
  setAttribute(Qt::WA_QuitOnClose, false);
  forms::ScaleFromDesign(this);
  setFixedSize(size());

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(3000);
  // On screen for at most its interval: a coarse timer may tick late.
  Timer1->setTimerType(Qt::PreciseTimer);
  connect(Timer1, &QTimer::timeout, this, &TAbout::Timer1Timer);
  Timer1->start();
}

TAbout::~TAbout() = default;

void TAbout::Prepare() {
  if (prepared_) return;
  prepared_ = true;
  forms::FitCaptionsToText(this);
}

void TAbout::setVisible(bool visible) {
  if (visible) Prepare();
  QDialog::setVisible(visible);
}

void TAbout::Timer1Timer() { close(); }

void TAbout::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Cancel)) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TAbout::closeEvent(QCloseEvent* event) {
  if (event->spontaneous()) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

namespace forms {

QPoint CentredOver(const QRect& over, const QSize& size) {
  const int left = over.left() + (over.width() - size.width()) / 2;
  const int top = over.top() + (over.height() - size.height()) / 2;
  return QPoint(std::max(left, 0), std::max(top, 0));
}

}  // namespace forms
