// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Printing.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QStringList>
#include <string>

#include "forms/Uresultat.h"
#include "platform/exceptions.h"

namespace app {
namespace {

struct Entries {
  printing::PrintLogFunction printLog = nullptr;
  printing::PrintLogOnDefaultPrinterFunction printLogOnDefaultPrinter = nullptr;
  QString problem;  // why the library could not be loaded
};

// Where the library is: installed, in its folder relative to the program's
// (VIMRA_PRINT_MODULE_DIR, from the program's folder); in the build tree,
// beside the program; or already loaded by whoever links it.
Entries Load() {
  const QString here = QCoreApplication::applicationDirPath();
  const QStringList places = {
      here + QStringLiteral("/" VIMRA_PRINT_MODULE_DIR "/libvimra_print.so"),
      here + QStringLiteral("/libvimra_print.so"), QStringLiteral("libvimra_print.so")};
  Entries entries;
  for (const QString& place : places) {
    QLibrary library(place);
    if (!library.load()) {
      if (entries.problem.isEmpty()) entries.problem = library.errorString();
      continue;
    }
    entries.printLog =
        reinterpret_cast<printing::PrintLogFunction>(library.resolve(printing::kPrintLog));
    entries.printLogOnDefaultPrinter = reinterpret_cast<printing::PrintLogOnDefaultPrinterFunction>(
        library.resolve(printing::kPrintLogOnDefaultPrinter));
    if (entries.printLog && entries.printLogOnDefaultPrinter) return entries;
    entries.problem = library.errorString();
  }
  return entries;
}

const Entries& Loaded() {
  static const Entries entries = Load();  // kept loaded while the program runs
  if (!entries.printLog || !entries.printLogOnDefaultPrinter) {
    throw rtl::EPrinter("Printing is not available: " + entries.problem.toStdString());
  }
  return entries;
}

void Throw(const printing::Result& result) {
  switch (result.outcome) {
    case printing::Outcome::Printed:
      return;
    case printing::Outcome::NoDefaultPrinter:
      throw rtl::EPrinter::NoDefaultPrinter();
    case printing::Outcome::CannotPrint:
      throw rtl::EPrinter("Cannot print on " + result.printer.toStdString());
  }
}

}  // namespace

void PrintLog(QPrinter& printer, const QString& text, const QFont& font) {
  Throw(Loaded().printLog(printer, text, font));
}

void PrintLogOnDefaultPrinter(const QString& text, const QFont& font) {
  Throw(Loaded().printLogOnDefaultPrinter(text, font));
}

void InstallPrinting() { TResultat::SetPrinting({PrintLog, PrintLogOnDefaultPrinter}); }

}  // namespace app
