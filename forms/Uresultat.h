// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>

class QFont;
class QPrinter;

namespace Ui {
class TResultat;
}

// The results window: an editable plain-text log of result lines, which its
// menu saves to a text file, prints on the default printer, or closes.
class TResultat : public QMainWindow {
  Q_OBJECT

 public:
  explicit TResultat(QWidget* parent = nullptr);
  ~TResultat() override;

  // Adds one line (without a line break) to the log. It always starts on a
  // line of its own, whatever the user has done to the end of the text.
  void AppendLine(const QString& line);

  // The whole log, lines separated by CR LF, as it is saved.
  QString LogText() const;

  // Writes the log to the file in Windows-1252 with CR LF line breaks. The
  // file is replaced only once the new one is complete. Throws
  // rtl::EFCreateError or rtl::EWriteError.
  void SaveToFile(const QString& fileName) const;

  // Renders the whole log onto the printer as one job named " ", in the
  // view's font at 9 points. Throws rtl::EPrinter if the job cannot start.
  void PrintTo(QPrinter& printer) const;

  // The save dialog: gets the name to offer (empty at first), returns the
  // confirmed name or an empty string when the user cancels. Tests put their
  // own in place of the standard dialog.
  using SaveDialogRunner = std::function<QString(QWidget* parent, const QString& offeredName)>;
  SaveDialogRunner SaveDialog1;

  void Gempfil1Click();
  void Udskriv1Click();
  void Luk1Click();

 private:
  std::unique_ptr<Ui::TResultat> ui;
  QString saveFileName;  // the name last confirmed in the save dialog
};

extern TResultat* Resultat;

namespace forms {

// The standard save dialog of the log: one file type "Text (*.-txt)" with
// the pattern *.txt, default extension "txt", no overwrite question.
QString RunLogSaveDialog(QWidget* parent, const QString& offeredName);

// A name without an extension gets ".txt", as the dialog adds it.
QString WithDefaultExtension(const QString& fileName);

// Lays out plain text (lines separated by "\n") in the font on the printer's
// printable area and paints it, beginning a new page whenever the rest does
// not fit. A line wider than the page is broken so nothing is lost.
void PrintPlainText(const QString& text, const QFont& font, QPrinter& printer);

}  // namespace forms
