// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "effect/effect.h"
#include "meta/forest.h"
#include "meta/pool.h"
#include "meta/study.h"

// The table of studies that the window and the page show: its rows, the
// rules for editing them, whether they are saved, and the analysis of the
// rows that give an effect. The views only draw what it says.

namespace meta {

// A cell: the label (kLabelCell), a value column (1 + its Column), the
// subgroup (kSubgroupCell), or the kind the row is read as (kSourceCell,
// last; a text, Study::source).
inline constexpr std::size_t kLabelCell = 0;
inline constexpr std::size_t kSubgroupCell = 1 + kColumnCount;
inline constexpr std::size_t kSourceCell = 2 + kColumnCount;
inline constexpr std::size_t kCellCount = 3 + kColumnCount;

// The view's heading of a cell column: "Studie", then the header names.
std::string CellHeading(std::size_t cell);

// The cells the views show for these rows, in the order shown (forty value
// columns, most of them empty, would bury the table):
// - the label;
// - the twelve first value columns always (the kinds typed by hand, and what
//   the table has always shown, so an empty table still has columns to type
//   in);
// - every other value column that some row fills (a value or a text that is
//   no number), in Column's order, so that a kind's columns stand together;
// - the kind picked (source) after the label when some row has one, or gives
//   more than one complete kind or a contradiction that it may settle;
// - the subgroup last.
// A column that a row's edit empties goes when no row uses it; its figures
// are never hidden while they exist.
std::vector<std::size_t> ShownCells(std::span<const Study> studies,
                                    const convert::Options& rules = {});

struct RowAnalysis {
  std::optional<std::size_t> study;  // its place in Analysis::result.studies
  // Why the row gives no effect, naming the study and the column
  // (RowProblemText); the row is left out of the analysis until mended.
  std::string problem;
  std::optional<std::size_t> problemCell;  // the cell at fault, when one is
  // The kind the row's effect was found from and its rule ("Kilde"), and
  // what the user should know of it ("Bemærkning" of a good row): 0.5 added
  // to a 2x2 table, figures estimated, other complete kinds unused.
  std::optional<convert::Kind> kind;
  std::string rule;
  std::string note;
  bool bad() const { return !study; }
};

struct Analysis {
  std::vector<RowAnalysis> rows;
  std::vector<std::string> labels;  // of the rows that give an effect
  Result result;
};

// Every change of the rows is one step that can be undone and redone:
// adding, removing, editing a cell, moving and opening a file.
class Table {
 public:
  std::size_t size() const { return studies_.size(); }
  const std::vector<Study>& studies() const { return studies_; }

  void Append(std::vector<Study> studies);
  void Remove(std::size_t row);
  // Removes the rows (any order, repeats ignored) as one step.
  void Remove(std::vector<std::size_t> rows);
  // Moves a row one place up (-1) or down (+1); false at an end.
  bool Move(std::size_t row, int by);
  void Clear();
  // The rows of an opened file in place of the table's, as one step.
  void Replace(std::vector<Study> studies);

  // The cell's text in the user's separator; empty for no value.
  std::string CellText(std::size_t row, std::size_t cell, char separator) const;
  // Sets a cell from the user's text (empty clears it). A text that is no
  // number leaves the cell as it was and gives the message. A good edit
  // clears what was wrong with the row as read (Study::readProblem) and the
  // cell's unread text, so the row is checked anew.
  std::optional<std::string> SetCell(std::size_t row, std::size_t cell, std::string_view text,
                                     char separator);

  // Whether the rows differ from the ones last saved or opened: undoing back
  // to them makes the table saved again.
  bool modified() const { return state_ != savedState_; }
  void MarkSaved() { savedState_ = state_; }

  // Undo and redo; false when there is nothing to undo or redo. The history
  // keeps the last kHistorySteps steps; a new change empties the redo list.
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  bool Undo();
  bool Redo();
  // What the next undo or redo would do, for the buttons' tooltips
  // ("Fortryd: fjern række 3"); empty when there is none.
  std::string UndoText() const;
  std::string RedoText() const;
  static constexpr std::size_t kHistorySteps = 100;

  Options options;
  // The rules by which the kinds of a study give g (SMD or SMDH, logit or
  // probit, the pre-test SD or the change's); Analyse reads the rows by them.
  convert::Options rules;

  Analysis Analyse() const;
  ForestInput Forest(const Analysis& analysis, char separator) const;

 private:
  struct Step {
    std::vector<Study> studies;
    unsigned long long state;
    std::string what;  // "fjern række 3"
  };
  // Keeps the rows as they are for undo, before a change named `what`.
  void Remember(std::string what);

  std::vector<Study> studies_;
  // Each change gives the rows a new state number; saved is the state last
  // saved or opened.
  unsigned long long state_ = 0;
  unsigned long long savedState_ = 0;
  unsigned long long lastState_ = 0;
  std::vector<Step> undo_;
  std::vector<Step> redo_;
};

// The question before unsaved rows are replaced or left, and its three
// answers, the same in both editions: save first, go on without saving, or
// cancel.
inline constexpr const char* kUnsavedQuestion =
    "Tabellen over studier i metaanalysen er ikke gemt.\n\nVil du gemme den først?";
inline constexpr std::array<std::string_view, 3> kUnsavedAnswers = {"Gem", "Gem ikke", "Annuller"};

// The status line after a study was added from the details window, after a
// change that may be undone (`what` as UndoText gives it), and after an undo
// or a redo.
std::string AddedText(const std::string& label, std::size_t row);
std::string DoneText(const std::string& what);
std::string UndoneText(const std::string& what);
std::string RedoneText(const std::string& what);

// The computed cells after a row's own, as the views show them: g, its
// variance, its interval, its weights in both models, the kind and rule its
// g was found by, and why a row gives no effect (or, for a good row, its
// note).
inline constexpr std::size_t kComputedCount = 7;
inline constexpr std::size_t kKildeComputed = 5;
inline constexpr std::array<std::string_view, kComputedCount> kComputedHeadings = {
    "Hedges' g",        "Var(g)", "95 %-KI",   "Vægt, fast effekt",
    "Vægt, tilfældige", "Kilde",  "Bemærkning"};
std::array<std::string, kComputedCount> ComputedTexts(const Analysis& analysis, std::size_t row,
                                                      char separator);

// The study that the details window's figures make, labelled "Nr. <number>"
// with the result log's number; nothing, and why, when they cannot be
// pooled (no sizes, or sizes from degrees of freedom alone).
struct FromDetails {
  std::optional<Study> study;
  std::string problem;
};
FromDetails StudyFromDetails(const effect::Inputs& inputs, int logNumber);

// The confidence level as the texts name it: "95 %", "99,9 %".
std::string LevelText(double level, char separator);

// The pooled figures as lines of Danish text for the window and the page;
// the last says which model's weights the forest plot shows.
std::vector<std::string> SummaryLines(const Result& result, Method method, bool knappHartung,
                                      char separator);

// Above this many studies the forest plot is not drawn (it would be
// thousands of pixels tall); the figures still are.
inline constexpr std::size_t kMaxForestStudies = 500;
inline constexpr const char* kForestTooLarge =
    "Forest plot tegnes for højst 500 studier; tallene ovenfor gælder alle.";

}  // namespace meta
