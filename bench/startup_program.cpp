// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start-up as main.cpp runs it, ending once the event loop is
// idle: counted by bench/startup_instructions.sh beside startup_plain_form.
// With --prepared it ends only once the work left for the idle event loop
// (the hidden windows' preparation) is done, so that it can be counted too.

#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>
#include <cstdlib>
#include <cstring>

#include "forms/Application.h"
#include "forms/Design.h"
#include "forms/Umain.h"
#include "forms/Umetaanalyse.h"
#include "forms/Windows.h"

int main(int argc, char** argv) {
  const bool prepared = argc > 1 && std::strcmp(argv[1], "--prepared") == 0;
  forms::Application app(argc, argv);
  forms::InstallFontSubstitutes();
  QTranslator qtDanish;
  if (qtDanish.load(QStringLiteral("qtbase_da"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(&qtDanish);
  }
  forms::InstallReportHook();
  forms::Windows windows;
  Vimra->show();
  // Quitting would close the windows, and the program's close (its
  // questions, the About window) is not start-up. Start-up ends where the
  // event loop first has nothing to do: this timer goes before the steps
  // the program leaves for that moment.
  if (!prepared) QTimer::singleShot(0, [] { std::_Exit(0); });
  windows.PrepareWhenIdle();
  if (prepared) {
    // The last step makes the meta-analysis window.
    QTimer finished;
    QObject::connect(&finished, &QTimer::timeout, [] {
      if (Metaanalyse) std::_Exit(0);
    });
    finished.start(0);
    return QApplication::exec();
  }
  return QApplication::exec();
}
