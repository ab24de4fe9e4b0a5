// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of the program's start-up: a Qt program that builds the same
// widgets from the same four .ui files, in the same order, with no logic,
// shows the main window and ends once its event loop is idle. Counted by
// bench/startup_instructions.sh beside startup_program.

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QTimer>
#include <cstdlib>
#include <QWidget>

#include "ui_Uabout.h"
#include "ui_Uforklar.h"
#include "ui_Umain.h"
#include "ui_Uresultat.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget main;
  Ui::TVimra mainUi;
  mainUi.setupUi(&main);
  QMainWindow log;
  Ui::TResultat logUi;
  logUi.setupUi(&log);
  QWidget explanation;
  Ui::TForklar explanationUi;
  explanationUi.setupUi(&explanation);
  QDialog about;
  Ui::TAbout aboutUi;
  aboutUi.setupUi(&about);
  main.show();
  // Ends at the idle event loop: quitting would close the windows, and the
  // program's close (its questions, the About window) is not start-up.
  QTimer::singleShot(0, [] { std::_Exit(0); });
  return QApplication::exec();
}
