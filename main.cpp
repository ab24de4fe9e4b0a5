// SPDX-License-Identifier: GPL-3.0-or-later
// Vimra2: Cohen's d from summary statistics. The window program, started by
// the command Vimra2 (cli/main.cpp) when a window is asked for; started by
// itself, it answers the command line as the command does.
//
// Static initialisation, the constant SQRT2PI of the statistical functions
// among it, has run before main.

#include <QFile>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <iostream>
#include <optional>
#include <string>

#include "app/Application.h"
#include "app/Windows.h"
#include "cli/CommandLine.h"
#include "forms/Design.h"
#include "forms/ErrorDisplay.h"
#include "forms/SafeSave.h"
#include "forms/SvgPicture.h"
#include "forms/Umain.h"

int main(int argc, char** argv) {
  // Before the application object, which would need a display. A picture
  // as PDF ("plan --pdf", "meta --pdf") needs Qt's fonts and PDF writer but
  // no screen, so it gets a display-less application of its own.
  std::optional<QGuiApplication> pdfApplication;
  const plot::PdfWriter pdf = [&](const std::string& file, const std::string& svg) {
    if (!pdfApplication) {
      qputenv("QT_QPA_PLATFORM", "offscreen");
      // Standard error is the command's: its own messages, not Qt's notes
      // on the environment (XDG_RUNTIME_DIR and the like).
      qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg) {
          std::cerr << text.toLocal8Bit().constData() << '\n';
        }
      });
      static int qtArgc = 1;
      pdfApplication.emplace(qtArgc, argv);
    }
    const QString name = QFile::decodeName(file.c_str());
    forms::SaveFile(name, forms::PdfFromSvg(QByteArray::fromStdString(svg), {}, name));
  };
  cli::WindowRequest asked;
  if (const std::optional<int> exitCode =
          cli::AnswerCommandLine(argc, argv, std::cout, std::cerr, &asked, pdf)) {
    return *exitCode;
  }

  // Declared outside the handler below so that the error display still has
  // its application, and in this order so that the windows go before it.
  std::optional<app::Application> application;
  QTranslator qtDanish;
  std::optional<app::Windows> windows;

  try {
    application.emplace(argc, argv);
    forms::InstallFontSubstitutes();
    // Qt's own texts (the buttons of the message boxes, the save dialog) in
    // Danish like the rest of the program; English if the translation is
    // not installed.
    if (qtDanish.load(QStringLiteral("qtbase_da"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
      QCoreApplication::installTranslator(&qtDanish);
    }
    app::InstallReportHook();

    windows.emplace();

    Vimra->show();
    // "Vimra2 plan --window", "Vimra2 meta [FILE] --window" (the desktop's
    // actions).
    if (asked.window == cli::WindowRequest::Window::Plan) Vimra->ShowPlanlaeg();
    if (asked.window == cli::WindowRequest::Window::Meta) {
      windows->ShowMetaanalyse(asked.file ? QFile::decodeName(asked.file->c_str()) : QString());
    }
    windows->PrepareWhenIdle();
    QApplication::exec();
  } catch (const std::exception& error) {
    forms::ShowException(error);
  } catch (...) {
    forms::ShowUnknownException();
  }
  return 0;
}
