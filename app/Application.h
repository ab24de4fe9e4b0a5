// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>

// The application object and its last line of defence against errors; the
// windows' error display is forms/ErrorDisplay.h.

namespace app {

// Routes the runtime's reports to message boxes: "sqrt: DOMAIN error" as an
// error box (the computation then goes on), a fatal numeric error in a box
// captioned "Error" (the process then ends with exit code 1).
void InstallReportHook();

// Catches whatever an event handler let through despite forms::Guarded, as
// a last line of defence, and shows it like any other error. Presents the
// program to the desktop (app/Desktop.h) as it starts.
class Application : public QApplication {
 public:
  Application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace app
