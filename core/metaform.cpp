// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/metaform.h"

#include <utility>

#include "core/mainform.h"
#include "effect/text.h"
#include "meta/forest.h"
#include "meta/results.h"

namespace core {
namespace {

// The window's controls, by their designer names (forms/Umetaanalyse.ui).
constexpr std::string_view kOpen = "AabnButton";
constexpr std::string_view kSave = "GemButton";
constexpr std::string_view kPaste = "IndsaetButton";
constexpr std::string_view kType = "TilfoejStudieButton";
constexpr std::string_view kRemove = "FjernButton";
constexpr std::string_view kUp = "OpButton";
constexpr std::string_view kDown = "NedButton";
constexpr std::string_view kUndo = "FortrydButton";
constexpr std::string_view kRedo = "GentagButton";
constexpr std::string_view kTable = "Tabel";
constexpr std::string_view kMethod = "MetodeBox";
constexpr std::string_view kKnha = "KnhaBox";
constexpr std::string_view kStatus = "StatusLabel";
constexpr std::string_view kSummary = "ResultatLabel";
constexpr std::string_view kPlot = "Plot";
constexpr std::string_view kResults = "ResultaterButton";
constexpr std::string_view kPng = "PngButton";
constexpr std::string_view kSvg = "SvgButton";
constexpr std::string_view kCopyPicture = "KopierBilledeButton";
constexpr std::string_view kLevel = "NiveauEdit";
constexpr std::string_view kTabs = "ResultatFaner";
// The publication bias tab.
constexpr std::string_view kFunnel = "Funnel";
constexpr std::string_view kBiasNote = "BiasNoteLabel";
constexpr std::string_view kEgger = "EggerLabel";
constexpr std::string_view kRank = "RangLabel";
constexpr std::string_view kTrimFill = "TrimFillLabel";
constexpr std::string_view kFailSafe = "FailSafeLabel";
// The sensitivity tab.
constexpr std::string_view kSensitivityChoice = "FoelsomhedBox";
constexpr std::string_view kSensitivityTable = "FoelsomhedTabel";
constexpr std::string_view kSensitivityPlot = "FoelsomhedPlot";
// The subgroups and the moderator.
constexpr std::string_view kSubgroups = "UndergrupperLabel";
constexpr std::string_view kSubgroupPlot = "UndergruppePlot";
constexpr std::string_view kModerator = "ModeratorBox";
constexpr std::string_view kRegression = "RegressionLabel";
constexpr std::string_view kBubble = "Boble";
// The report.
constexpr std::string_view kReportDa = "RapportDaLabel";
constexpr std::string_view kReportEn = "RapportEnLabel";
constexpr std::string_view kCopyDa = "KopierRapportDaButton";
constexpr std::string_view kCopyEn = "KopierRapportEnButton";

// The forest plot's name for screen readers.
constexpr char kForestTitle[] = "Forest plot";

// The file's own name, without its folder.
std::string_view OwnName(std::string_view path) {
  // find_last_of takes either separator, so "C:\data\a.csv" and "data/a.csv" both give "a.csv"; a
  // path with neither is returned whole, and one ending in a separator gives an empty name.
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The characters of UTF-8 text: the bytes that begin one.
std::size_t Characters(std::string_view text) {
  std::size_t count = 0;
  // A UTF-8 continuation byte has the form 10xxxxxx, so counting the other bytes counts the
  // characters: "æb" is three bytes but two characters.
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// The first `n` characters' bytes.
std::size_t BytesOf(std::string_view text, std::size_t n) {
  std::size_t i = 0;
  for (std::size_t seen = 0; i < text.size(); ++i) {
    // The loop stops at the lead byte of character n+1, so i is the byte length of the first n
    // characters. For "æb" with n = 1: i = 0 counts the first character, i = 1 is a continuation
    // byte, and i = 2 stops the loop, giving 2. A text shorter than n characters gives its whole
    // size.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == n) break;
  }
  return i;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    // A newline goes only between lines, so there is none at the end, and an empty vector gives an
    // empty text.
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

std::string HistoryTip(const char* action, const std::string& what, const char* keys) {
  // With nothing to undo or redo the tooltip becomes empty. Otherwise it reads, for example,
  // "Fortryd: <step> (Ctrl+Z)".
  return what.empty() ? std::string() : std::string(action) + ": " + what + " (" + keys + ")";
}

// A drawing of a forest of rows, at its own size whatever the place.
plot::Drawing RowForestDrawing(meta::RowForestInput input) {
  // The size is ignored, so the row forest keeps its own size. The input is moved into the lambda,
  // so the drawing owns it and can be drawn again after the caller's figures are gone.
  return [input = std::move(input)](plot::Size, const plot::Palette& palette) {
    return plot::Picture{
        input.title, meta::RowForestSvg(input, palette), meta::RowForestDescription(input), {}};
  };
}

// The columns a sheet brings beside the studies' figures, named once, as a
// sentence for the status line, so that a misspelt one is not lost unseen.
std::string UnknownSentence(const meta::ReadResult& read) {
  std::string text = meta::UnknownColumnsText(read.unknown);
  // An empty text stays empty, so callers can skip it. Otherwise its first byte gives way to "K"
  // and a full stop ends it.
  if (!text.empty()) text = "K" + text.substr(1) + ".";
  return text;
}

// The typed study as a row: the kind's figures in their columns, the kind
// as its source.
meta::Study StudyOfTyped(const TypedStudy& typed) {
  // StudyOf is given only the kind, figures and label, so the subgroup and the source are set
  // afterwards.
  meta::Study study = meta::StudyOf(typed.kind, typed.figures, typed.label);
  study.subgroup = typed.subgroup;
  study.source = std::string(meta::convert::NameOf(typed.kind));
  return study;
}

}  // namespace

std::string ShortFileName(std::string_view path) {
  // The cut keeps 29 characters, the ellipsis and the last 30 characters: 60 characters in all. A
  // 100-character name keeps characters 0–28 and, from BytesOf(name, 70) on, characters 70–99.
  // Counting characters rather than bytes never splits a multibyte character.
  constexpr std::size_t kLongest = 60;
  const std::string_view name = OwnName(path);
  const std::size_t n = Characters(name);
  if (n <= kLongest) return std::string(name);
  const std::string_view head = name.substr(0, BytesOf(name, kLongest / 2 - 1));
  const std::string_view tail = name.substr(BytesOf(name, n - kLongest / 2));
  return std::string(head) + "\u2026" + std::string(tail);
}

MetaForm::MetaForm(View& view, MetaPlumbing plumbing)
    : view_(view), plumbing_(std::move(plumbing)) {
  // Analyse(true) makes the view draw the empty table's shape, buttons and status at once.
  Analyse(true);
}

std::optional<std::size_t> MetaForm::CellOf(std::size_t column) const {
  // Columns at or past shown_.size() are the computed ones, so they hold no cell.
  return column < shown_.size() ? std::optional(shown_[column]) : std::nullopt;
}

std::string MetaForm::Heading(std::size_t column) const {
  // Qt's header may ask for a section it has not yet dropped.
  if (column >= Columns()) return {};
  if (const auto cell = CellOf(column)) return meta::CellHeading(*cell);
  // The check above keeps column - shown_.size() below meta::kComputedCount. For example, with 4
  // shown cells, column 5 gives the second computed heading.
  return std::string(meta::kComputedHeadings.at(column - shown_.size()));
}

std::string MetaForm::CellText(std::size_t row, std::size_t column) const {
  // The separator is read on every call, so the texts follow the view's current decimal separator.
  if (column >= Columns() || row >= table_.size()) return {};
  const char separator = view_.DecimalSeparator();
  if (const auto cell = CellOf(column)) return table_.CellText(row, *cell, separator);
  // ComputedTexts builds all of the row's computed texts, and this call picks one of them.
  return meta::ComputedTexts(analysis_, row, separator).at(column - shown_.size());
}

std::string MetaForm::RowMessage(std::size_t row) const {
  // Rows beyond the analysis and rows that give an effect have no message.
  return row < analysis_.rows.size() && analysis_.rows[row].bad() ? analysis_.rows[row].problem
                                                                  : std::string();
}

MetaForm::Mark MetaForm::CellMark(std::size_t row, std::size_t column) const {
  if (row >= analysis_.rows.size() || !analysis_.rows[row].bad()) return Mark::None;
  const auto cell = CellOf(column);
  // Only the cell named as the fault is marked Cell. The rest of a bad row, computed columns
  // included (they have no cell), is marked Row.
  return cell && analysis_.rows[row].problemCell == *cell ? Mark::Cell : Mark::Row;
}

std::string MetaForm::Label(std::size_t row) const {
  return meta::LabelOf(table_.studies().at(row), row);
}

void MetaForm::Status(const std::string& text, const std::string& tip) {
  view_.SetCaption(kStatus, text);
  // An empty tip leaves the status line's previous tooltip in place.
  if (!tip.empty()) view_.SetToolTip(kStatus, tip);
}

void MetaForm::Analyse(bool rows) {
  // The analysis comes first, because the summary, plot and tabs below all read it.
  analysis_ = table_.Analyse();
  // A column that comes or goes changes the table's shape as rows do.
  std::vector<std::size_t> shown = meta::ShownCells(table_.studies(), table_.rules);
  // Any change in the shown columns is reported to tableChanged as a change of shape, even when
  // only texts were edited.
  rows = rows || shown != shown_;
  shown_ = std::move(shown);
  view_.SetEnabled(kUndo, table_.CanUndo());
  view_.SetEnabled(kRedo, table_.CanRedo());
  view_.SetToolTip(kUndo, HistoryTip("Fortryd", table_.UndoText(), "Ctrl+Z"));
  view_.SetToolTip(kRedo, HistoryTip("Gentag", table_.RedoText(), "Ctrl+Shift+Z"));
  const char separator = view_.DecimalSeparator();
  const std::string summary = Joined(meta::ResultLines(table_, analysis_, separator));
  view_.SetCaption(kSummary, summary);
  const std::size_t studies = analysis_.result.studies.size();
  // The forest is drawn only for 1 to meta::kMaxForestStudies pooled studies. With none it is
  // simply empty; with too many the status line also says so.
  const bool drawn = studies > 0 && studies <= meta::kMaxForestStudies;
  if (drawn) {
    const meta::ForestInput input = table_.Forest(analysis_, separator);
    const meta::ForestLayout layout = meta::LayOutForest(input);
    plotWidth_ = layout.width;
    plotHeight_ = layout.height;
    // Drawn in the view's colours; the input points into the analysis, so
    // the drawing keeps its own copy of the result.
    view_.SetPicture(kPlot, [input, result = analysis_.result, summary](
                                plot::Size, const plot::Palette& palette) {
      meta::ForestInput own = input;
      own.result = &result;
      return plot::Picture{kForestTitle, meta::ForestSvg(own, palette), summary, {}};
    });
  } else {
    plotWidth_ = plotHeight_ = 0;
    view_.SetPicture(kPlot, {});
    if (studies > 0) Status(meta::kForestTooLarge);
  }
  view_.SetEnabled(kResults, studies > 0);
  view_.SetEnabled(kPng, drawn);
  view_.SetEnabled(kSvg, drawn);
  view_.SetEnabled(kCopyPicture, drawn);
  // Every tab's figures become stale except the result tab's, which this call has just drawn.
  // bias_ is dropped, so a report shown later recomputes it from the new analysis.
  for (bool& fresh : fresh_) fresh = false;
  fresh_[kResultTab] = true;
  bias_.reset();
  // Only the current tab is redrawn now. The others wait until they are opened.
  ShowTab();
  // This comes last, so the widget reads shown_ and the analysis after they are updated.
  if (plumbing_.tableChanged) plumbing_.tableChanged(rows);
}

void MetaForm::ShowTab() {
  // An out-of-range tab, such as -1, does nothing, and a fresh tab is not drawn twice.
  if (tab_ < 0 || tab_ >= static_cast<int>(std::size(fresh_)) || fresh_[tab_]) return;
  fresh_[tab_] = true;
  switch (tab_) {
    case kBiasTab:
      ShowBias();
      break;
    case kSensitivityTab:
      ShowSensitivity();
      break;
    case kSubgroupTab:
      ShowSubgroups();
      break;
    case kReportTab:
      ShowReport();
      break;
    // The result tab is drawn by Analyse itself, so nothing is left to do for it here.
    default:
      break;
  }
}

void MetaForm::ShowBias() {
  const char separator = view_.DecimalSeparator();
  bias_ = meta::BiasTab(table_, analysis_, separator);
  // biasShown_ stays set from then on, so ShowReport recomputes the bias figures after Analyse has
  // dropped them.
  biasShown_ = true;
  view_.SetVisible(kBiasNote, bias_->few);
  view_.SetCaption(kEgger, bias_->egger);
  view_.SetCaption(kRank, bias_->rank);
  view_.SetCaption(kTrimFill, bias_->trimFill);
  view_.SetCaption(kFailSafe, bias_->failSafe);
  if (bias_->funnel) {
    // Unlike the row forests, the funnel is laid out at the size the view gives the drawing.
    view_.SetPicture(kFunnel, [input = *bias_->funnel](plot::Size size,
                                                       const plot::Palette& palette) {
      return plot::Picture{
          "Funnel plot", meta::FunnelSvg(input, size, palette), meta::FunnelDescription(input), {}};
    });
  } else {
    view_.SetPicture(kFunnel, {});
  }
}

void MetaForm::ShowSensitivity() {
  const char separator = view_.DecimalSeparator();
  const meta::SensitivityFigures figures =
      meta::SensitivityTab(table_, analysis_, sensitivity_ == 1, separator);
  view_.SetCaption(kSensitivityTable, figures.table);
  view_.SetPicture(kSensitivityPlot,
                   figures.forest ? RowForestDrawing(*figures.forest) : plot::Drawing());
}

void MetaForm::ShowSubgroups() {
  const char separator = view_.DecimalSeparator();
  const meta::SubgroupFigures groups = meta::SubgroupTab(table_, analysis_, separator);
  view_.SetCaption(kSubgroups, groups.text);
  view_.SetPicture(kSubgroupPlot,
                   groups.forest ? RowForestDrawing(*groups.forest) : plot::Drawing());
  const std::vector<std::string> columns = meta::ModeratorColumns(table_);
  // The previous moderator is kept while it is still a column; otherwise the first column is
  // taken. With columns {"år","dosis"} and moderator_ "alder", chosen becomes 0 and moderator_
  // becomes "år".
  int chosen = -1;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i] == moderator_) chosen = static_cast<int>(i);
  }
  if (chosen < 0 && !columns.empty()) {
    chosen = 0;
    moderator_ = columns.front();
  }
  if (columns.empty()) moderator_.clear();
  view_.SetItems(kModerator, columns, chosen);
  // With a single column there is nothing to choose, so the box is disabled.
  view_.SetEnabled(kModerator, columns.size() > 1);
  const meta::RegressionFigures regression =
      meta::RegressionTab(table_, analysis_, moderator_, separator);
  view_.SetCaption(kRegression, regression.text);
  if (regression.bubble) {
    view_.SetPicture(kBubble, [input = *regression.bubble](plot::Size size,
                                                           const plot::Palette& palette) {
      return plot::Picture{
          "Bobleplot", meta::BubbleSvg(input, size, palette), meta::BubbleDescription(input), {}};
    });
  } else {
    view_.SetPicture(kBubble, {});
  }
}

void MetaForm::ShowReport() {
  // Egger's test and trim-and-fill once the user has looked at them.
  if (biasShown_ && !bias_) bias_ = meta::BiasTab(table_, analysis_, view_.DecimalSeparator());
  const meta::ReportFigures figures =
      meta::ReportFrom(table_, analysis_, bias_ ? &*bias_ : nullptr);
  // The Danish paragraph uses the view's decimal separator, while the English one always uses ".".
  reportDa_ = meta::ReportParagraph(figures, meta::Language::Danish, view_.DecimalSeparator());
  reportEn_ = meta::ReportParagraph(figures, meta::Language::English, '.');
  // An empty Danish paragraph shows the analysis's notPooled text instead, but its copy button
  // stays disabled.
  view_.SetCaption(kReportDa, reportDa_.empty() ? analysis_.result.notPooled : reportDa_);
  view_.SetCaption(kReportEn, reportEn_);
  view_.SetEnabled(kCopyDa, !reportDa_.empty());
  view_.SetEnabled(kCopyEn, !reportEn_.empty());
}

void MetaForm::ReadLevelField() {
  const effect::LevelRead read = effect::ReadLevel(view_.Text(kLevel), view_.DecimalSeparator());
  // An unreadable level leaves the old level and analysis untouched, and the status line says why.
  if (!read.level) {
    Status(read.problem);
    return;
  }
  Status({});
  table_.options.level = *read.level;
  // The rows are unchanged, so Analyse(false) is used.
  Analyse(false);
}

void MetaForm::Handle(std::string_view control, int value) {
  // A negative value means no row, so Remove and Move are skipped.
  const auto row = [value] {
    return value >= 0 ? std::optional(static_cast<std::size_t>(value)) : std::nullopt;
  };
  if (control == kOpen) {
    Open();
  } else if (control == kSave) {
    if (plumbing_.save) plumbing_.save();
  } else if (control == kPaste) {
    // Pasting and typing a study wait while a file is read. Remove, Move, Undo and Redo check
    // loading_ themselves.
    if (plumbing_.pasted && !loading_) Paste(plumbing_.pasted());
  } else if (control == kType) {
    if (plumbing_.typeStudy && !loading_) plumbing_.typeStudy(RulesNow());
  } else if (control == kRemove) {
    if (row()) Remove({*row()});
  } else if (control == kUp || control == kDown) {
    if (row()) Move(*row(), control == kUp ? -1 : +1);
  } else if (control == kUndo) {
    Undo();
  } else if (control == kRedo) {
    Redo();
  } else if (control == kMethod) {
    // An out-of-range item leaves the method as it was, but the table is still analysed again.
    if (value >= 0 && value < static_cast<int>(meta::kMethods.size())) {
      table_.options.method = meta::kMethods[static_cast<std::size_t>(value)];
    }
    Analyse(false);
  } else if (control == kLevel) {
    ReadLevelField();
  } else if (control == kTabs) {
    // The tab is stored unchecked; ShowTab ignores a value outside the five tabs.
    tab_ = value;
    view_.SetCurrent(kTabs, value);
    ShowTab();
  } else if (control == kSensitivityChoice) {
    // Any value other than 1 means the first choice.
    sensitivity_ = value == 1 ? 1 : 0;
    // The tab is marked stale so it is recomputed even while it is already shown; from another tab
    // the work waits until this one is opened.
    fresh_[kSensitivityTab] = false;
    ShowTab();
  } else if (control == kModerator) {
    const std::vector<std::string> columns = meta::ModeratorColumns(table_);
    // An out-of-range item keeps the current moderator, but the tab is still redrawn.
    if (value >= 0 && static_cast<std::size_t>(value) < columns.size()) moderator_ = columns[value];
    fresh_[kSubgroupTab] = false;
    ShowTab();
  } else if (control == kCopyDa || control == kCopyEn) {
    const std::string& text = control == kCopyDa ? reportDa_ : reportEn_;
    // An empty paragraph, such as one not yet shown, copies nothing.
    if (plumbing_.copy && !text.empty()) plumbing_.copy(text);
  } else if (control == kKnha) {
    // Any nonzero value counts as checked.
    table_.options.knappHartung = value != 0;
    Analyse(false);
  }
}

void MetaForm::Undo() {
  if (loading_) return;
  // The step's text is read before undoing, because afterwards UndoText names the step before it.
  const std::string what = table_.UndoText();
  if (!table_.Undo()) return;
  Analyse(true);
  Status(meta::UndoneText(what));
}

void MetaForm::Redo() {
  if (loading_) return;
  const std::string what = table_.RedoText();
  if (!table_.Redo()) return;
  Analyse(true);
  Status(meta::RedoneText(what));
}

void MetaForm::Remove(std::vector<std::size_t> rows) {
  if (loading_ || rows.empty()) return;
  const std::size_t before = table_.size();
  table_.Remove(std::move(rows));
  Analyse(true);
  // The status line speaks only when rows were really removed. After the removal, UndoText names
  // the removal itself.
  if (table_.size() < before) Status(meta::DoneText(table_.UndoText()));
}

void MetaForm::Move(std::size_t row, int by) {
  if (loading_ || !table_.Move(row, by)) return;
  Analyse(false);
  // The selection follows the row to its new place: row 3 moved by -1 selects row 2.
  if (plumbing_.select) plumbing_.select(by < 0 ? row - 1 : row + 1);
}

bool MetaForm::EditCell(std::size_t row, std::size_t column, std::string_view text) {
  const auto cell = CellOf(column);
  // Computed columns, rows past the end and edits during loading are refused without touching the
  // status line.
  if (loading_ || row >= table_.size() || !cell) return false;
  const std::optional<std::string> problem =
      table_.SetCell(row, *cell, text, view_.DecimalSeparator());
  // Rows are shown from 1: a refused text in row 0 reads "Række 1, …". An accepted text clears the
  // status line.
  Status(problem ? "Række " + std::to_string(row + 1) + ", " + *problem + "." : std::string());
  // The table is analysed whether or not the text was accepted.
  Analyse(false);
  return !problem;
}

void MetaForm::Paste(std::string_view text) {
  if (loading_) return;
  meta::ReadResult read = meta::ReadPasted(text, table_.rules);
  const std::string unknown = UnknownSentence(read);
  // Analyse runs only when rows came. The status and the box come after it, so Analyse's status
  // cannot overwrite the unknown-columns sentence.
  if (!read.studies.empty()) {  // the rows to mend too
    table_.Append(std::move(read.studies));
    Analyse(true);
  }
  if (!unknown.empty()) Status(unknown);
  if (!read.problems.empty()) {
    view_.ShowMessage(MessageKind::Warning, kApplicationTitle,
                      meta::ProblemsText("Af den indsatte tekst", read.problems));
  }
}

void MetaForm::AddStudy(meta::Study study) {
  // The size before appending is the new row's index, which its label and the selection both use.
  const std::size_t row = table_.size();
  const std::string label = meta::LabelOf(study, row);
  table_.Append({std::move(study)});
  Analyse(true);
  if (plumbing_.select) plumbing_.select(row);
  Status(meta::AddedText(label, row));
}

void MetaForm::AddTyped(TypedStudy typed) {
  if (loading_) return;
  using meta::convert::Kind;
  meta::convert::Options& rules = RulesNow();
  std::string changed;
  // The rule is the table's, so changing it here changes how every row of that kind is converted,
  // not only the new row.
  if (typed.kind == Kind::TwoByTwo && typed.options.binary != rules.binary) {
    rules.binary = typed.options.binary;
    changed = rules.binary == meta::convert::Binary::Probit
                  ? " 2×2-tabeller omregnes nu med probit."
                  : " 2×2-tabeller omregnes nu med logit.";
  }
  if (typed.kind == Kind::PrePost && typed.options.paired != rules.paired) {
    rules.paired = typed.options.paired;
    changed = rules.paired == meta::convert::Paired::Change
                  ? " Før/efter-studier standardiseres nu med ændringens SD."
                  : " Før/efter-studier standardiseres nu med SD før.";
  }
  meta::Study study = StudyOfTyped(typed);
  AddStudy(std::move(study));
  // This replaces the status line that AddStudy just set with the same sentence plus the rule's
  // change.
  if (!changed.empty())
    Status(meta::AddedText(Label(table_.size() - 1), table_.size() - 1) + changed);
}

bool MetaForm::AddFromDetails(const effect::Inputs& inputs, int logNumber) {
  meta::FromDetails from = meta::StudyFromDetails(inputs, logNumber);
  if (!from.study) {
    view_.ShowMessage(MessageKind::Information, kApplicationTitle, from.problem);
    return false;
  }
  AddStudy(std::move(*from.study));
  return true;
}

void MetaForm::Ask(std::function<void(bool)> then) {
  // The buttons' captions are meta::kUnsavedAnswers in order; the callback below reads button 0 as
  // saving and button 1 as leaving unsaved.
  Question question{kApplicationTitle, meta::kUnsavedQuestion, {}, 0, 2};
  for (const std::string_view answer : meta::kUnsavedAnswers) {
    question.buttons.emplace_back(answer);
  }
  // The callback captures this, so the form must outlive the view's answer.
  view_.Ask(question, [this, then = std::move(then)](int button) {
    if (button == 0) {
      // Saving goes on only when a save function exists and reports the table saved.
      then(plumbing_.save && plumbing_.save());
    } else {
      // Any button after the first two stops.
      then(button == 1);
    }
  });
}

void MetaForm::MayClose(std::function<void(bool)> then) {
  // Without unsaved rows, then runs at once with true and no question is asked.
  if (!Unsaved()) {
    then(true);
    return;
  }
  Ask(std::move(then));
}

void MetaForm::Open() {
  if (loading_) return;
  MayClose([this](bool mayGoOn) {
    // A declined question or a missing chooseFile does nothing.
    if (mayGoOn && plumbing_.chooseFile) plumbing_.chooseFile();
  });
}

bool MetaForm::MayRead(const std::string& path, double size) {
  // A size equal to meta::kMaxFileBytes is still read.
  if (size <= static_cast<double>(meta::kMaxFileBytes)) return true;
  view_.ShowMessage(MessageKind::Error, kApplicationTitle, meta::TooLargeText(path));
  return false;
}

void MetaForm::CannotRead(const std::string& path) {
  view_.ShowMessage(MessageKind::Error, kApplicationTitle, "Filen " + path + " kan ikke læses.");
}

void MetaForm::Reading(const std::string& path) {
  loading_ = true;
  Status("Indlæser " + ShortFileName(path) + " …", path);
  // FileRead enables these three controls again and clears loading_.
  for (const std::string_view control : {kOpen, kPaste, kTable}) view_.SetEnabled(control, false);
}

void MetaForm::FileRead(const std::string& path, meta::ReadResult read) {
  loading_ = false;
  for (const std::string_view control : {kOpen, kPaste, kTable}) view_.SetEnabled(control, true);
  // The count covers every row read, including those still to be mended, which the next line
  // counts separately.
  std::string status =
      std::to_string(read.studies.size()) + " studier indlæst fra " + ShortFileName(path) + ".";
  if (!read.problems.empty())
    status += " " + std::to_string(read.problems.size()) + " skal rettes.";
  if (const std::string unknown = UnknownSentence(read); !unknown.empty()) status += " " + unknown;
  Status(status, path);
  // The rows are replaced even when some must be mended; those rows then carry their problems into
  // the analysis.
  table_.Replace(std::move(read.studies));
  // Opened as it is on disk. A file with rows to mend is not taken as
  // saved, so that the mended table is saved before the program closes.
  if (read.problems.empty()) {
    // Only a file read without problems is marked saved and becomes the name the file dialog
    // offers. Otherwise the previous name stays.
    table_.MarkSaved();
    fileName_ = path;
  }
  Analyse(true);
  if (!read.problems.empty()) {
    // The file's own name, so that the same file gives the same words in
    // both editions (the page knows no folder).
    view_.ShowMessage(MessageKind::Warning, kApplicationTitle,
                      meta::ProblemsText("I " + std::string(OwnName(path)), read.problems));
  }
}

std::string MetaForm::FileBytes() const {
  // The file is written with the view's decimal separator.
  return meta::WriteTable(table_.studies(), view_.DecimalSeparator());
}

void MetaForm::Saved(const std::string& path) {
  // Marking the table saved makes Unsaved false until the next change.
  table_.MarkSaved();
  fileName_ = path;
}

std::string MetaForm::ResultsBytes() const {
  // With no study that gives an effect, the file is empty.
  if (analysis_.result.studies.empty()) return {};
  return meta::WriteResults(analysis_.labels, analysis_.result, view_.DecimalSeparator());
}

rtl::TextTable MetaForm::StudiesTable() const {
  rtl::TextTable table;
  // The table is built through Heading and CellText, so it matches the shown table, computed
  // columns and bad rows' remarks included.
  for (std::size_t c = 0; c < Columns(); ++c) table.header.push_back(Heading(c));
  for (std::size_t r = 0; r < Rows(); ++r) {
    auto& row = table.rows.emplace_back();
    for (std::size_t c = 0; c < Columns(); ++c) row.push_back(CellText(r, c));
  }
  return table;
}

rtl::TextTable MetaForm::PooledTable() const {
  // With no study that gives an effect, both paper tables are empty.
  if (analysis_.result.studies.empty()) return {};
  return meta::PooledTable(analysis_.result, table_.options.knappHartung, view_.DecimalSeparator());
}

rtl::TextTable MetaForm::ApaTable() const {
  if (analysis_.result.studies.empty()) return {};
  return meta::ApaTable(analysis_.labels, analysis_.result, table_.options.knappHartung,
                        view_.DecimalSeparator());
}

}  // namespace core
