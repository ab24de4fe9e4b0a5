// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of the program's start-up: a Qt program that builds the same
// widgets from the same four .ui files, in the same order, with no logic,
// shows the main window and ends after its first paint. Counted by
// bench/startup_instructions.sh beside startup_program.
//   --design-fonts  the same, with each control in its designed font (the
//                   fonts the program shows), where the plain form leaves
//                   them all in one: the floor of a form in those fonts;
//   --idle          ends earlier, at the first zero timer, before anything
//                   is painted (the count's earlier end point).

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "bench/first_paint.h"
#include "forms/Design.h"
#include "ui_Uabout.h"
#include "ui_Uforklar.h"
#include "ui_Umain.h"
#include "ui_Uresultat.h"

int main(int argc, char** argv) {
  bool designFonts = false;
  bool idle = false;
  for (int i = 1; i < argc; ++i) {
    designFonts = designFonts || std::strcmp(argv[i], "--design-fonts") == 0;
    idle = idle || std::strcmp(argv[i], "--idle") == 0;
  }
  QApplication app(argc, argv);
  const auto build = [designFonts](const std::function<void()>& setupUi) {
    if (designFonts) {
      forms::BuildWithDesignFonts(setupUi);
    } else {
      setupUi();
    }
  };
  if (designFonts) forms::InstallFontSubstitutes();
  QWidget main;
  Ui::TVimra mainUi;
  build([&] { mainUi.setupUi(&main); });
  QMainWindow log;
  Ui::TResultat logUi;
  build([&] { logUi.setupUi(&log); });
  QWidget explanation;
  Ui::TForklar explanationUi;
  build([&] { explanationUi.setupUi(&explanation); });
  QDialog about;
  Ui::TAbout aboutUi;
  build([&] { aboutUi.setupUi(&about); });
  main.show();
  // Ends where startup_program does.
  const auto end = [] { std::_Exit(0); };
  if (idle) {
    QTimer::singleShot(0, end);
  } else {
    bench::AfterFirstPaint(&main, end);
  }
  return QApplication::exec();
}
