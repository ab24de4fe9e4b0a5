// SPDX-License-Identifier: GPL-3.0-or-later
// The library vimra_print: the log on paper, through Qt's print support and
// the print system (CUPS). Loaded by the program when the user first prints
// (forms/Printing.cpp).

#include <cups/cups.h>

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>
#include <cstring>

#include "app/Printing.h"

namespace {

using app::printing::Outcome;
using app::printing::Result;

Result CannotPrintOn(const QString& printer) { return {Outcome::CannotPrint, printer}; }

// Lays out the text in the font on the printer's printable area and paints
// it, beginning a new page whenever the rest does not fit.
bool PrintPlainText(const QString& text, const QFont& font, QPrinter& printer) {
  QPainter painter;
  if (!painter.begin(&printer)) return false;

  // The printable area, wherever the painter's origin lies; no margin of our own.
  const QRectF pageRect = printer.pageRect(QPrinter::DevicePixel);
  const QRectF area = printer.fullPage() ? pageRect : QRectF(QPointF(0, 0), pageRect.size());

  QStringList lines = text.split(QLatin1Char('\n'));
  if (lines.size() > 1 && lines.back().isEmpty()) lines.removeLast();  // the final break

  QTextOption wrap;
  wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  qreal y = 0;
  for (const QString& line : lines) {
    // A line wider than the page goes on below rather than being cut off.
    QTextLayout layout(line, font, &printer);
    layout.setTextOption(wrap);
    layout.beginLayout();
    for (qreal h = 0;;) {
      QTextLine textLine = layout.createLine();
      if (!textLine.isValid()) break;
      textLine.setLineWidth(area.width());
      textLine.setPosition(QPointF(0, h));
      h += textLine.height();
    }
    layout.endLayout();
    for (int i = 0; i < layout.lineCount(); ++i) {
      const QTextLine textLine = layout.lineAt(i);
      if (y > 0 && y + textLine.height() > area.height()) {
        printer.newPage();
        y = 0;
      }
      textLine.draw(&painter, QPointF(area.left(), area.top() + y - textLine.y()));
      y += textLine.height();
    }
  }
  return painter.end() && printer.printerState() != QPrinter::Error;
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

extern "C" Q_DECL_EXPORT Result vimra_print_log(QPrinter& printer, const QString& text,
                                                const QFont& font) {
  printer.setDocName(QStringLiteral(" "));
  // The printer's whole printable area: Qt's page layout comes with margins
  // of its own.
  const QPageLayout layout = printer.pageLayout();
  printer.setPageMargins(layout.minimumMargins(), layout.units());
  if (PrintPlainText(text, font, printer)) return {};
  return CannotPrintOn(printer.outputFileName().isEmpty() ? printer.printerName()
                                                          : printer.outputFileName());
}

extern "C" Q_DECL_EXPORT Result vimra_print_log_on_default_printer(const QString& text,
                                                                   const QFont& font) {
  const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
  if (defaultPrinter.isNull()) return {Outcome::NoDefaultPrinter, {}};
  const QString name = defaultPrinter.printerName();
  // A queue that refuses jobs would take a print without a word, as if it
  // had worked: nothing is rendered for it.
  if (!AcceptsJobs(name)) return CannotPrintOn(name);
  QPrinter printer(defaultPrinter, QPrinter::HighResolution);
  if (vimra_print_log(printer, text, font).outcome != Outcome::Printed) return CannotPrintOn(name);
  // Qt's print engine submits the job on this thread through the same
  // library and ignores the answer; the library keeps it as the last error.
  if (cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) return CannotPrintOn(name);
  return {};
}
