// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/addstudyform.h"
#include "core/view.h"
#include "effect/effect.h"
#include "meta/csv.h"
#include "meta/papertable.h"
#include "meta/report.h"
#include "meta/review.h"
#include "meta/table.h"

// The meta-analysis window ("Metaanalyse") as both editions show it: the
// table's rows and what each cell, tooltip and mark says, the method and
// Knapp–Hartung, the pooled lines, the status line, the forest plot, undo
// and redo, the unsaved state and its question, opening, pasting, saving and
// the study added from the details window. The computing is meta/'s; the
// views only apply what this says, and do what their toolkit alone can (the
// file dialogs or the download, the clipboard, the table widget's own
// plumbing).

namespace core {

// What a window's own code does for the form: each is optional.
struct MetaPlumbing {
  // Saves the table (a file dialog and the file, or a download); true when
  // it was saved, having called MetaForm::Saved.
  std::function<bool()> save;
  // Lets the user choose a file and reads it (MetaForm::Reading, then
  // MetaForm::FileRead); runs only once the question before replacing
  // unsaved rows allows it.
  std::function<void()> chooseFile;
  // The text to paste.
  std::function<std::string()> pasted;
  // The table widget: its rows changed (count or order: true) or only their
  // texts; a row to select, make current and show.
  std::function<void(bool rows)> tableChanged;
  std::function<void(std::size_t row)> select;
  // Puts a text on the clipboard (the report paragraph).
  std::function<void(const std::string& text)> copy;
  // Opens "Tilføj studie" (AddStudyForm) over the window, its fields empty
  // and its rules the table's.
  std::function<void(const meta::convert::Options& rules)> typeStudy;
};

class MetaForm {
 public:
  // Shows the empty table's state at once.
  MetaForm(View& view, MetaPlumbing plumbing);

  // ---------------------------------------------------------- the user's events

  // A click, a choice or a check by the control's designer name; `value`:
  // MetodeBox's, FoelsomhedBox's and ModeratorBox's item, KnhaBox's state,
  // ResultatFaner's page, the row for FjernButton, OpButton and NedButton
  // (-1: none); NiveauEdit when its text was changed (the form reads it).
  // Unknown names are passed over.
  void Handle(std::string_view control, int value);
  void Undo();
  void Redo();
  // Removes the rows (any order); moves a row one place (by -1 or +1).
  void Remove(std::vector<std::size_t> rows);
  void Move(std::size_t row, int by);
  // A typed cell, by its shown column; false when the text is refused (the
  // status line says why).
  bool EditCell(std::size_t row, std::size_t cell, std::string_view text);
  // Adds the rows of a pasted text; the rows that cannot be read are named.
  void Paste(std::string_view text);
  // The details window's "Føj til metaanalyse": adds the study as the last
  // row, selects it and says so in the status line.
  void AddStudy(meta::Study study);
  // A study typed in "Tilføj studie": its kind's figures in their columns
  // and the kind as its source, as one step. A 2x2 table or a pre/post
  // design chosen under another rule than the table's changes the table's
  // rule for all its rows of that kind, and the status line says so.
  void AddTyped(TypedStudy typed);
  // The same from the figures of a computation numbered `logNumber`; false
  // (and a box saying why) when they cannot be pooled.
  bool AddFromDetails(const effect::Inputs& inputs, int logNumber);

  // ---------------------------------------------------------- files

  // Before opening a file over the rows: asks when they are unsaved, then
  // lets the user choose the file (MetaPlumbing::chooseFile).
  void Open();
  // Before the program (or the page) leaves the rows: asks when they are
  // unsaved. `then` hears whether it may go on: at once on the desktop, when
  // the page's box closes there.
  void MayClose(std::function<void(bool mayClose)> then);
  // A file of `size` bytes at `path` is read: false, with a box saying why,
  // when it is too large.
  bool MayRead(const std::string& path, double size);
  // The file cannot be read (a box naming it).
  void CannotRead(const std::string& path);
  // The file is being read off the window's thread: the status line says
  // so, and what would change the rows waits.
  void Reading(const std::string& path);
  bool Loading() const { return loading_; }
  // The rows read from the file replace the table's; the rows that cannot
  // be read stay marked, and one box names them.
  void FileRead(const std::string& path, meta::ReadResult read);
  // The table's file in the user's form, and that it was saved as `path`.
  std::string FileBytes() const;
  void Saved(const std::string& path);
  // The name to offer in a file dialog: the last opened or saved.
  const std::string& FileName() const { return fileName_; }
  // The per-study results as a file (meta::WriteResults); empty when no
  // study gives an effect.
  std::string ResultsBytes() const;
  // The tables for a paper, which the views put on the clipboard as HTML
  // and text: the table of studies as shown (every row, a bad one with its
  // "Bemærkning"), the pooled results, and the APA-style table of the
  // studies that give an effect with the pooled line.
  rtl::TextTable StudiesTable() const;
  rtl::TextTable PooledTable() const;
  rtl::TextTable ApaTable() const;
  // Whether the rows would be lost unsaved.
  bool Unsaved() const { return table_.modified() && table_.size() > 0; }

  // ---------------------------------------------------------- what the table shows

  std::size_t Rows() const { return table_.size(); }
  // The columns: the cells the rows use (meta::ShownCells, editable), then
  // the computed ones (meta::kComputedCount), "Kilde" among them.
  std::size_t Columns() const { return shown_.size() + meta::kComputedCount; }
  std::string Heading(std::size_t column) const;
  bool Editable(std::size_t column) const { return column < shown_.size(); }
  // The first computed column.
  std::size_t FirstComputed() const { return shown_.size(); }
  // The table's cell (meta::kLabelCell …) a shown column holds; nothing
  // for a computed one.
  std::optional<std::size_t> CellOf(std::size_t column) const;
  std::string CellText(std::size_t row, std::size_t column) const;
  // Why a row gives no effect (its tooltip and "Bemærkning"); empty for a
  // good row.
  std::string RowMessage(std::size_t row) const;
  // How a cell is tinted: not, as a row to mend, or as the cell at fault.
  enum class Mark { None, Row, Cell };
  Mark CellMark(std::size_t row, std::size_t column) const;
  // The row's label as the forest plot and the page's table show it.
  std::string Label(std::size_t row) const;

  const meta::Table& Table() const { return table_; }
  const meta::Analysis& Analysis() const { return analysis_; }
  // The forest plot's own size in its pixels; 0 × 0 when none is drawn.
  double PlotWidth() const { return plotWidth_; }
  double PlotHeight() const { return plotHeight_; }

  // The report paragraph as the tab shows it (empty before it is shown).
  const std::string& Report(meta::Language language) const {
    return language == meta::Language::Danish ? reportDa_ : reportEn_;
  }
  // The result tabs, in ResultatFaner's order.
  enum Tab { kResultTab, kBiasTab, kSensitivityTab, kSubgroupTab, kReportTab };

 private:
  // The figures, the plot, the buttons and the table after a change;
  // `rows`: rows came, went or moved.
  void Analyse(bool rows);
  void Status(const std::string& text, const std::string& tip = {});
  void Ask(std::function<void(bool mayGoOn)> then);
  // The shown tab's figures, when the table or the options changed since
  // they were last shown.
  void ShowTab();
  void ShowBias();
  void ShowSensitivity();
  void ShowSubgroups();
  void ShowReport();
  void ReadLevelField();
  // The rules by which the kinds give g (the table's).
  meta::convert::Options& RulesNow() { return table_.rules; }

  View& view_;
  MetaPlumbing plumbing_;
  meta::Table table_;
  meta::Analysis analysis_;
  std::string fileName_;
  bool loading_ = false;
  double plotWidth_ = 0, plotHeight_ = 0;
  int tab_ = kResultTab;
  // Which tabs show the figures of the table as it is.
  bool fresh_[5] = {true, false, false, false, false};
  // The bias figures, kept for the report once the bias tab was shown.
  std::optional<meta::BiasFigures> bias_;
  bool biasShown_ = false;
  int sensitivity_ = 0;  // leave-one-out, cumulative
  std::string moderator_;
  std::string reportDa_, reportEn_;
  // The cells shown, in order (meta::ShownCells), then the computed ones.
  std::vector<std::size_t> shown_;
};

// The file's own name for the status line and the boxes (no folder), its
// middle left out beyond 60 characters.
std::string ShortFileName(std::string_view path);

}  // namespace core
