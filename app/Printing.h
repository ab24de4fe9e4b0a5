// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QString>

class QPrinter;

// Printing lives in a library of its own (vimra_print), which the program
// loads when the user first prints: Qt's print support and the print
// system's library bring some twenty libraries, and most users never print.
// The program reaches it only through these calls, which load it.

namespace app {

// Renders the log's text (lines separated by "\n") onto the printer as one
// job named " ", over the printer's whole printable area, in the font;
// a line wider than the page is broken, and a new page begins whenever the
// rest does not fit. Throws rtl::EPrinter "Cannot print on <printer or
// file>" if the job cannot start or fails.
void PrintLog(QPrinter& printer, const QString& text, const QFont& font);

// The same on the default printer, through its print queue, which must
// accept the job. Throws rtl::EPrinter (no default printer, or "Cannot
// print on <printer>").
void PrintLogOnDefaultPrinter(const QString& text, const QFont& font);

// Hands the log windows (TResultat::SetPrinting) the two above.
void InstallPrinting();

}  // namespace app

// What the library exports, looked up by these names.
namespace app::printing {

enum class Outcome : int { Printed, NoDefaultPrinter, CannotPrint };

struct Result {
  Outcome outcome = Outcome::Printed;
  QString printer;  // the printer or file it could not print on
};

using PrintLogFunction = Result (*)(QPrinter& printer, const QString& text, const QFont& font);
using PrintLogOnDefaultPrinterFunction = Result (*)(const QString& text, const QFont& font);

inline constexpr char kPrintLog[] = "vimra_print_log";
inline constexpr char kPrintLogOnDefaultPrinter[] = "vimra_print_log_on_default_printer";

}  // namespace app::printing
