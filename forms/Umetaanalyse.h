// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFutureWatcher>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "meta/csv.h"
#include "meta/table.h"

class MetaTableModel;

namespace forms {
class SvgPicture;
}

namespace Ui {
class TMetaanalyse;
}

// The meta-analysis window: the table of studies (typed, pasted, opened or
// added from the details window), the pooled figures and the forest plot.
// The table's rules, the figures and the picture are meta/'s; the window
// only shows them. A large file is read off the window's thread, so the
// window stays responsive while it loads.
class TMetaanalyse : public QWidget {
  Q_OBJECT

 public:
  explicit TMetaanalyse(QWidget* parent = nullptr);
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

  const meta::Table& Table() const { return table_; }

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
  void FjernButtonClick();
  void OpButtonClick();
  void NedButtonClick();
  // Saves the per-study results (meta::WriteResults).
  void ResultaterButtonClick();
  void PngButtonClick();
  void SvgButtonClick();
  void KopierButtonClick();
  // Undo and redo of the table's last change (Ctrl+Z, Ctrl+Shift+Z).
  void FortrydButtonClick();
  void GentagButtonClick();

 signals:
  // After every change of the table or the options, once the figures and the
  // plot follow.
  void analysed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The figures and the plot of the table as it is now; `rowsChanged` when
  // rows came, went or moved.
  void Analyse(bool rowsChanged = false);
  void MoveCurrent(int by);
  void ShowProblems(const QString& what, const std::vector<meta::ReadProblem>& problems);
  void FileRead();
  // The undo and redo buttons follow the table's history.
  void ShowHistory();
  // The forest plot as wide as its area, never narrower than drawn.
  void FitPlot();

  std::unique_ptr<Ui::TMetaanalyse> ui;
  meta::Table table_;
  meta::Analysis analysis_;
  MetaTableModel* model_ = nullptr;
  forms::SvgPicture* plot_ = nullptr;
  QString fileName_;
  QString loadingName_;
  QSize plotSize_;
  bool placed_ = false;  // the forest plot's own size, as drawn
  QFutureWatcher<meta::ReadResult> reading_;
};

extern TMetaanalyse* Metaanalyse;
