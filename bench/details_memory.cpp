// SPDX-License-Identifier: GPL-3.0-or-later
// The resident memory of computations with the details window open, run by
// hand:
//   QT_QPA_PLATFORM=offscreen build/bench/details_memory [computations]
// prints the resident size every tenth of the run. It should level off.

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <cstdio>
#include <cstdlib>

#include "app/Windows.h"
#include "forms/Design.h"
#include "forms/Udetaljer.h"
#include "forms/Umain.h"

namespace {

// Resident set size of this process, in KiB (Linux).
long ResidentKiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toLong();
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  forms::InstallFontSubstitutes();
  const int computations = argc > 1 ? std::atoi(argv[1]) : 5000;
  app::Windows windows;
  Vimra->show();
  QApplication::processEvents();

  const auto edit = [](const char* name) {
    return Vimra->findChild<QLineEdit*>(QString::fromLatin1(name));
  };
  auto* compute = Vimra->findChild<QPushButton*>(QStringLiteral("Button3"));
  edit("Edit1")->setText(QStringLiteral("10"));
  edit("Edit2")->setText(QStringLiteral("8"));
  edit("Edit3")->setText(QStringLiteral("2"));
  edit("Edit4")->setText(QStringLiteral("2"));
  edit("Edit5")->setText(QStringLiteral("20"));
  edit("Edit6")->setText(QStringLiteral("20"));
  compute->click();
  // Ctrl+D opens the details window.
  for (QShortcut* shortcut : Vimra->findChildren<QShortcut*>()) {
    if (shortcut->key() == QKeySequence(Qt::CTRL | Qt::Key_D)) emit shortcut->activated();
  }
  QApplication::processEvents();
  if (!Vimra->Detaljer() || !Vimra->Detaljer()->isVisible()) {
    std::fprintf(stderr, "the details window did not open\n");
    return 1;
  }

  const long start = ResidentKiB();
  std::printf("computations  resident KiB  growth KiB\n%12d  %12ld  %10d\n", 0, start, 0);
  for (int i = 1; i <= computations; ++i) {
    // Each a different computation, as a user's would be.
    // Typed, as a user does: the field keeps its edits for undo.
    QLineEdit* mean = edit("Edit1");
    mean->selectAll();
    for (const QChar c : QString::number(10 + i * 0.001, 'f', 3)) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(mean, &press);
    }
    compute->click();
    QApplication::processEvents();
    if (i % (computations / 10 > 0 ? computations / 10 : 1) == 0) {
      const long now = ResidentKiB();
      std::printf("%12d  %12ld  %10ld\n", i, now, now - start);
    }
  }
  return 0;
}
