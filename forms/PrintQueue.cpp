// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/PrintQueue.h"

#include <cups/cups.h>

#include <QByteArray>
#include <cstring>
#include <string>

#include "platform/exceptions.h"

namespace forms {
namespace {

rtl::EPrinter CannotPrintOn(const QString& printer) {
  return rtl::EPrinter("Cannot print on " + printer.toStdString());
}

// Asks the print system about the queue; also leaves a successful last
// request behind, so that what follows reports only the print's own.
bool AcceptsJobs(const QString& printer) {
  // Qt names a printer's instance "queue/instance".
  const QByteArray queue = printer.section(QLatin1Char('/'), 0, 0).toLocal8Bit();
  const QByteArray instance = printer.section(QLatin1Char('/'), 1).toLocal8Bit();
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(),
                                       instance.isEmpty() ? nullptr : instance.constData());
  if (!dest) return false;
  const char* accepting =
      cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  const bool accepts = !accepting || std::strcmp(accepting, "false") != 0;
  cupsFreeDests(1, dest);
  return accepts;
}

}  // namespace

void PrintThroughQueue(const QString& printer, const std::function<void()>& print) {
  if (!AcceptsJobs(printer)) throw CannotPrintOn(printer);
  print();
  // Qt's print engine submits the job on this thread through the same
  // library and ignores the answer; the library keeps it as the last error.
  if (cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) throw CannotPrintOn(printer);
}

}  // namespace forms
