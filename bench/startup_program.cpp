// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start-up as main.cpp runs it, ending once the event loop is
// idle: counted by bench/startup_instructions.sh beside startup_plain_form.

#include <QLibraryInfo>
#include <QTimer>
#include <cstdlib>
#include <QTranslator>

#include "forms/Application.h"
#include "forms/Design.h"
#include "forms/Umain.h"
#include "forms/Windows.h"

int main(int argc, char** argv) {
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
  // Ends at the idle event loop: quitting would close the windows, and the
  // program's close (its questions, the About window) is not start-up.
  QTimer::singleShot(0, [] { std::_Exit(0); });
  return QApplication::exec();
}
