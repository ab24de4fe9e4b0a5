// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Uresultat.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include "core/codepage.h"
#include "forms/Application.h"
#include "forms/Design.h"
#include "platform/exceptions.h"
#include "ui_Uresultat.h"

TResultat* Resultat = nullptr;

namespace {

// The view keeps its lines as blocks; a Shift+Enter break inside a block is
// a line break to the user as well.
QString JoinedLines(const QTextDocument& document, const QString& lineBreak) {
  // toRawText, unlike toPlainText, keeps no-break spaces as they were typed.
  QString text = document.toRawText();
  text.replace(QChar::ParagraphSeparator, lineBreak);
  text.replace(QChar::LineSeparator, lineBreak);
  return text;
}

}  // namespace

TResultat::TResultat(QWidget* parent)
    : QMainWindow(parent),
      SaveDialog1(forms::RunLogSaveDialog),
      ui(std::make_unique<Ui::TResultat>()) {
  ui->setupUi(this);
  // Should the designed font be missing, fall back on another fixed-pitch one
  // so the columns still line up.
  QFont logFont = ui->RichEdit1->font();
  logFont.setStyleHint(QFont::TypeWriter);
  ui->RichEdit1->setFont(logFont);
  // A narrow inner margin, as the designed view has, so that a 77-column
  // result line fits the designed width on any screen.
  ui->RichEdit1->document()->setDocumentMargin(2);
  forms::ScaleFromDesign(this);
  forms::PlaceOnScreen(this, QPoint(251, 111));

  connect(ui->Gempfil1, &QAction::triggered, this,
          [this] { forms::Guarded([this] { Gempfil1Click(); }); });
  connect(ui->Udskriv1, &QAction::triggered, this,
          [this] { forms::Guarded([this] { Udskriv1Click(); }); });
  connect(ui->Luk1, &QAction::triggered, this, [this] { forms::Guarded([this] { Luk1Click(); }); });
}

TResultat::~TResultat() = default;

void TResultat::AppendLine(const QString& line) {
  QTextDocument* document = ui->RichEdit1->document();
  QTextCursor cursor(document);
  cursor.movePosition(QTextCursor::End);
  const QString last = document->lastBlock().text();
  cursor.beginEditBlock();
  if (last.isEmpty() || last.endsWith(QChar::LineSeparator)) {
    cursor.insertText(line);
    cursor.insertBlock();
  } else {
    // The user removed the final line break: start a line of our own and
    // leave the text, as before, without a final break.
    cursor.insertBlock();
    cursor.insertText(line);
  }
  cursor.endEditBlock();
  // The view has no scroll bars, so bring the newest line into sight.
  ui->RichEdit1->setTextCursor(cursor);
  ui->RichEdit1->ensureCursorVisible();
}

QString TResultat::LogText() const {
  return JoinedLines(*ui->RichEdit1->document(), QStringLiteral("\r\n"));
}

void TResultat::SaveToFile(const QString& fileName) const {
  const std::string bytes = core::Utf8ToWindows1252(LogText().toStdString());
  // QSaveFile writes beside the target and renames only after a complete
  // write, so a failure leaves the earlier file as it was.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) throw rtl::EFCreateError(fileName.toStdString());
  const auto size = static_cast<qint64>(bytes.size());
  // Flush first: commit() does not notice a failure of its own final flush
  // (a full disk, say) and would put a truncated file in place of the old.
  if (file.write(bytes.data(), size) != size || !file.flush() || !file.commit()) {
    throw rtl::EWriteError();  // the unfinished file is discarded with `file`
  }
}

void TResultat::PrintTo(QPrinter& printer) const {
  printer.setDocName(QStringLiteral(" "));
  QFont font = ui->RichEdit1->font();
  font.setPointSizeF(9);
  forms::PrintPlainText(JoinedLines(*ui->RichEdit1->document(), QStringLiteral("\n")), font,
                        printer);
}

void TResultat::Gempfil1Click() {
  const QString chosen = SaveDialog1 ? SaveDialog1(this, saveFileName) : QString();
  if (chosen.isEmpty()) return;
  saveFileName = forms::WithDefaultExtension(chosen);
  SaveToFile(saveFileName);
}

void TResultat::Udskriv1Click() {
  const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
  if (defaultPrinter.isNull()) throw rtl::EPrinter::NoDefaultPrinter();
  QPrinter printer(defaultPrinter, QPrinter::HighResolution);
  PrintTo(printer);
}

void TResultat::Luk1Click() { close(); }

namespace forms {

QString RunLogSaveDialog(QWidget* parent, const QString& offeredName) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // Qt takes the last parenthesis as the pattern; hiding the details leaves
  // the description "Text (*.-txt)" to be read.
  dialog.setNameFilter(QStringLiteral("Text (*.-txt) (*.txt)"));
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setDefaultSuffix(QStringLiteral("txt"));
  dialog.setSizeGripEnabled(true);
  if (!offeredName.isEmpty()) dialog.selectFile(offeredName);
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles().value(0);
}

QString WithDefaultExtension(const QString& fileName) {
  const QFileInfo info(fileName);
  if (info.fileName().contains(QLatin1Char('.')) || info.isDir()) return fileName;
  return fileName + QStringLiteral(".txt");
}

void PrintPlainText(const QString& text, const QFont& font, QPrinter& printer) {
  QPainter painter;
  const QString target =
      printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
  if (!painter.begin(&printer)) throw rtl::EPrinter("Cannot print on " + target.toStdString());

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
  if (!painter.end() || printer.printerState() == QPrinter::Error) {
    throw rtl::EPrinter("Cannot print on " + target.toStdString());
  }
}

}  // namespace forms
