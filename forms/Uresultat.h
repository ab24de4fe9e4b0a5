// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QList>
#include <QMainWindow>
#include <QString>
#include <cstddef>
#include <functional>
#include <memory>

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

  // The log's font, before the window is first shown or given a line. Once
  // is enough.
  void Prepare();
  void setVisible(bool visible) override;

  // Adds one line (without a line break) to the log. It always starts on a
  // line of its own, whatever the user has done to the end of the text.
  void AppendLine(const QString& line);

  // The whole log, lines separated by CR LF, as it is saved.
  QString LogText() const;

  // Writes the log to the file in Windows-1252 with CR LF line breaks, and
  // from then on counts it as saved. The file is replaced only once the new
  // one is complete. Throws rtl::EFCreateError or rtl::EWriteError.
  void SaveToFile(const QString& fileName);

  // Whether the log holds text that has changed since start or since the
  // last successful save; an empty log never does.
  bool HasUnsavedChanges() const;

  // Before the program closes: when the log has unsaved changes, asks
  // whether to save it first. True when the program may close: nothing to
  // save, the user chose not to, or the save succeeded. False when the user
  // cancelled (the question or the save dialog) or the save failed, whose
  // error has then been shown.
  bool MayCloseProgram(QWidget* parent);

  // Renders the whole log onto the printer as one job named " ", in the
  // view's font at 9 points. Throws rtl::EPrinter if the job cannot start.
  void PrintTo(QPrinter& printer) const;

  // How a log reaches paper: the application's printing library
  // (app/Printing.h), which the application hands the log windows once
  // before it makes them. Each throws rtl::EPrinter.
  struct Printing {
    std::function<void(QPrinter& printer, const QString& text, const QFont& font)> toPrinter;
    std::function<void(const QString& text, const QFont& font)> toDefaultPrinter;
  };
  static void SetPrinting(Printing printing);

  // The save dialog: gets the name to offer (empty at first), returns the
  // confirmed name or an empty string when the user cancels. Tests put their
  // own in place of the standard dialog.
  using SaveDialogRunner = std::function<QString(QWidget* parent, const QString& offeredName)>;
  SaveDialogRunner SaveDialog1;

  void Gempfil1Click();
  void Udskriv1Click();
  void Luk1Click();

 private:
  // Asks for a name and saves under it. False when the user cancelled the
  // dialog or the question about characters the file cannot hold.
  bool SaveWithDialog();
  // Saves in one pass over the log; when `ask`, asks before the file is
  // replaced if the log holds characters the file cannot. False when the
  // user cancelled that question: nothing was written.
  bool Save(const QString& fileName, bool ask);
  std::size_t Fingerprint() const;

  std::unique_ptr<Ui::TResultat> ui;
  bool prepared_ = false;
  QString saveFileName;              // the name last confirmed in the save dialog
  std::size_t savedFingerprint = 0;  // of the text last saved, or of the empty log
};

extern TResultat* Resultat;

namespace forms {

// The log's font, on screen and on paper: Courier New (its metric twin) at
// 9 points, or another fixed-pitch font.
QFont LogFont();

// The standard save dialog of the log: one file type "Text (*.-txt)" with
// the pattern *.txt, default extension "txt", no overwrite question.
QString RunLogSaveDialog(QWidget* parent, const QString& offeredName);

// The question before a save of a log with characters that Windows-1252
// lacks (core::SaveQuestion, `lacking` as found with one more than it
// names). True when the user chooses to save all the same.
bool ConfirmSaveWithoutCharacters(QWidget* parent, const QList<char32_t>& lacking);

// A name without an extension gets ".txt", as the dialog adds it.
QString WithDefaultExtension(const QString& fileName);

}  // namespace forms
