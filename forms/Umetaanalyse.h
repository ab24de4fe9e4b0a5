// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFutureWatcher>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/metaform.h"
#include "forms/WidgetView.h"
#include "meta/csv.h"
#include "meta/table.h"

class MetaTableModel;
class TTilfoej;

namespace forms {
class SvgPicture;
}

namespace Ui {
class TMetaanalyse;
}

// The meta-analysis window: the table of studies (typed, pasted, opened or
// added from the details window), the pooled figures and the forest plot.
// What it shows, enables and asks is core::MetaForm's, through the one
// desktop adapter (forms::WidgetView); the window keeps Qt's part: the file
// dialogs, the clipboard, reading a file off the window's thread (so the
// window stays responsive while a large one loads), the table widget's
// plumbing and the plot's place.
class TMetaanalyse : public QWidget {
  Q_OBJECT

 public:
  explicit TMetaanalyse(QWidget* parent = nullptr, const forms::ViewMaker& makeView = {});
  ~TMetaanalyse() override;

  // Adds a study as the last row and shows the window.
  void AddStudy(const meta::Study& study);

  // Reads the file off the window's thread; the rows replace the table's when
  // it is read. False when the file cannot be read (the error has been
  // shown).
  bool OpenFile(const QString& fileName);
  // Whether a file is being read.
  bool Loading() const;

  // Adds the rows of a pasted text; the rows that cannot be read are named in
  // a message box.
  void PasteText(const QString& text);

  // Writes the table in the user's form, and from then on counts it as saved.
  // Throws rtl::EFCreateError or rtl::EWriteError.
  void SaveToFile(const QString& fileName);

  // The forest plot as SVG text (empty when there is none).
  const QByteArray& PlotSvg() const;

  const meta::Table& Table() const { return form_->Table(); }
  core::MetaForm& Form() { return *form_; }

  // When the table has unsaved rows, asks whether to save them first. True
  // when the window (or the program) may close.
  bool MayCloseProgram(QWidget* parent);

  // The file dialogs: get the name to offer, return the chosen name or an
  // empty string. Tests put their own in place of the standard dialogs.
  using FileDialogRunner = std::function<QString(QWidget* parent, const QString& offeredName)>;
  FileDialogRunner OpenDialog;
  FileDialogRunner SaveDialog;
  FileDialogRunner ResultsDialog;
  FileDialogRunner PngDialog;
  FileDialogRunner SvgDialog;

  void AabnButtonClick();
  void GemButtonClick();
  void IndsaetButtonClick();
  // "Tilføj studie…": the dialog (TypingDialog) over the window.
  void TilfoejStudieButtonClick();
  TTilfoej* TypingDialog() const { return typing_; }
  void FjernButtonClick();
  void OpButtonClick();
  void NedButtonClick();
  // Saves the per-study results (meta::WriteResults).
  void ResultaterButtonClick();
  void PngButtonClick();
  void SvgButtonClick();
  void AddCopyActions();
  void KopierBilledeButtonClick();
  // Undo and redo of the table's last change (Ctrl+Z, Ctrl+Shift+Z).
  void FortrydButtonClick();
  void GentagButtonClick();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void TableChanged(bool rows);
  void Select(std::size_t row);
  // The rows the user marked, else the current one.
  std::vector<std::size_t> MarkedRows() const;
  void MoveCurrent(int by);
  void FileRead();
  // Saves through the save dialog; false when cancelled or failed (the
  // error has been shown).
  bool SaveFromDialog();
  // The forest plot as wide as its area, never narrower than drawn.
  void FitPlot();

  std::unique_ptr<Ui::TMetaanalyse> ui;
  std::unique_ptr<forms::WidgetView> view_;
  std::unique_ptr<core::MetaForm> form_;
  core::MetaForm* formPointer_ = nullptr;  // the table widget's, once made
  MetaTableModel* model_ = nullptr;
  forms::SvgPicture* plot_ = nullptr;
  TTilfoej* typing_ = nullptr;  // "Tilføj studie", once opened
  QString loadingName_;
  bool placed_ = false;
  QFutureWatcher<meta::ReadResult> reading_;
};

extern TMetaanalyse* Metaanalyse;
