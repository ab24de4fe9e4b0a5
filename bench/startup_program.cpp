// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start-up as main.cpp runs it, ending once the event loop is
// idle: counted by bench/startup_instructions.sh beside startup_plain_form.
//   --prepared   ends only once the work left for the idle event loop (the
//                hidden windows' preparation) is done, so that it can be
//                counted too;
//   --first-gem  then computes, and prints the milliseconds the first
//                "&Gem" takes until the log window is laid out and drawn.

#include <QApplication>
#include <QElapsedTimer>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QTranslator>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/Application.h"
#include "app/Windows.h"
#include "forms/Design.h"
#include "forms/Umain.h"
#include "forms/Umetaanalyse.h"
#include "forms/Uresultat.h"

namespace {

// Not inlined, so that a profiler can collect this alone.
[[gnu::noinline]] void FirstGem() {
  const auto field = [](const char* name, const char* text) {
    Vimra->findChild<QLineEdit*>(QString::fromLatin1(name))->setText(QString::fromLatin1(text));
  };
  field("Edit1", "10.5");
  field("Edit2", "8.25");
  field("Edit3", "2");
  field("Edit4", "2");
  Vimra->findChild<QPushButton*>(QStringLiteral("Button3"))->click();
  QCoreApplication::processEvents();
  QElapsedTimer timer;
  timer.start();
  Vimra->findChild<QPushButton*>(QStringLiteral("Button4"))->click();
  // Until the log window is on screen (the window system tells when, at
  // most 2 s), laid out and drawn.
  const QWindow* log = Resultat->windowHandle();
  while (log && !log->isExposed() && timer.elapsed() < 2000) {
    QCoreApplication::processEvents();
    QThread::usleep(100);
  }
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  std::printf("%.3f\n", static_cast<double>(timer.nsecsElapsed()) / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
  const bool firstGem = argc > 1 && std::strcmp(argv[1], "--first-gem") == 0;
  const bool prepared = firstGem || (argc > 1 && std::strcmp(argv[1], "--prepared") == 0);
  app::Application app(argc, argv);
  forms::InstallFontSubstitutes();
  QTranslator qtDanish;
  if (qtDanish.load(QStringLiteral("qtbase_da"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(&qtDanish);
  }
  app::InstallReportHook();
  app::Windows windows;
  Vimra->show();
  // Quitting would close the windows, and the program's close (its
  // questions, the About window) is not start-up. Start-up ends where the
  // event loop first has nothing to do: this timer goes before the steps
  // the program leaves for that moment.
  if (!prepared) QTimer::singleShot(0, [] { std::_Exit(0); });
  windows.PrepareWhenIdle();
  // The last step makes the meta-analysis window.
  QTimer finished;
  QObject::connect(&finished, &QTimer::timeout, [firstGem] {
    if (!Metaanalyse) return;
    if (firstGem) FirstGem();
    std::fflush(stdout);
    std::_Exit(0);
  });
  if (prepared) finished.start(0);
  return QApplication::exec();
}
