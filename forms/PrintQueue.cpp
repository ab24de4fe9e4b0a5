// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/PrintQueue.h"

#include <cups/cups.h>

#include <QByteArray>
#include <QLibrary>
#include <cstring>
#include <string>
#include <type_traits>

#include "platform/exceptions.h"

namespace forms {
namespace {

rtl::EPrinter CannotPrintOn(const QString& printer) {
  return rtl::EPrinter("Cannot print on " + printer.toStdString());
}

// The print system's library is loaded when the user first prints, not at
// every start: linked, it brings some twenty libraries (TLS, Kerberos,
// Avahi) into a program that most users never print from. Qt's own print
// support loads the same library when it lists the printers.
struct Cups {
  decltype(&cupsGetNamedDest) getNamedDest = nullptr;
  decltype(&cupsGetOption) getOption = nullptr;
  decltype(&cupsFreeDests) freeDests = nullptr;
  decltype(&cupsLastError) lastError = nullptr;

  bool Complete() const { return getNamedDest && getOption && freeDests && lastError; }
};

const Cups& LoadedCups() {
  static const Cups cups = [] {
    // The library's ABI has kept its major version 2 since CUPS 1.2.
    QLibrary library(QStringLiteral("cups"), 2);
    Cups found;
    if (!library.load()) return found;
    const auto resolve = [&](auto& function, const char* name) {
      function =
          reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
    };
    resolve(found.getNamedDest, "cupsGetNamedDest");
    resolve(found.getOption, "cupsGetOption");
    resolve(found.freeDests, "cupsFreeDests");
    resolve(found.lastError, "cupsLastError");
    return found;
  }();
  return cups;
}

// Asks the print system about the queue; also leaves a successful last
// request behind, so that what follows reports only the print's own.
bool AcceptsJobs(const Cups& cups, const QString& printer) {
  // Qt names a printer's instance "queue/instance".
  const QByteArray queue = printer.section(QLatin1Char('/'), 0, 0).toLocal8Bit();
  const QByteArray instance = printer.section(QLatin1Char('/'), 1).toLocal8Bit();
  cups_dest_t* dest = cups.getNamedDest(CUPS_HTTP_DEFAULT, queue.constData(),
                                        instance.isEmpty() ? nullptr : instance.constData());
  if (!dest) return false;
  const char* accepting =
      cups.getOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  const bool accepts = !accepting || std::strcmp(accepting, "false") != 0;
  cups.freeDests(1, dest);
  return accepts;
}

}  // namespace

void PrintThroughQueue(const QString& printer, const std::function<void()>& print) {
  const Cups& cups = LoadedCups();
  // Without the library Qt has no print queues either, so nothing was
  // printed and nothing would be.
  if (!cups.Complete() || !AcceptsJobs(cups, printer)) throw CannotPrintOn(printer);
  print();
  // Qt's print engine submits the job on this thread through the same
  // library and ignores the answer; the library keeps it as the last error.
  if (cups.lastError() > IPP_STATUS_OK_EVENTS_COMPLETE) throw CannotPrintOn(printer);
}

}  // namespace forms
