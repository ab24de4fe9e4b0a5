// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Application.h"

#include "app/Desktop.h"
#include "forms/ErrorDisplay.h"
#include "platform/exceptions.h"
#include "platform/report.h"

namespace app {

// Installs one hook for the rest of the run; the lambda captures nothing, so it does not depend on
// this call's scope.
void InstallReportHook() {
  rtl::SetReportHook([](rtl::ReportKind kind, const std::string& message) {
    // A fatal report gets the caption "Error" and no parent window. Any other report uses the
    // application title and is parented to the active window, so the box sits over whatever the
    // user was working in.
    const bool fatal = kind == rtl::ReportKind::Fatal;
    forms::ShowErrorBox(
        fatal ? QStringLiteral("Error") : QString::fromLatin1(forms::kApplicationTitle),
        QString::fromUtf8(message), fatal ? nullptr : QApplication::activeWindow());
  });
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) { PresentToDesktop(); }

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    forms::ShowException(error);
  } catch (...) {
    forms::ShowUnknownException();
  }
  // Reached only after an exception was caught and shown. Returning false reports the event as not
  // handled, and the exception goes no further than here, so it never leaves Qt's event loop.
  return false;
}

}  // namespace app
