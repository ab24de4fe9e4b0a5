// SPDX-License-Identifier: GPL-3.0-or-later
// The browser edition's link to the core: the page reports the user's events
// through vimra_event, and the main window's form model (core::MainForm)
// sees the page through web::ElementView, whose controls are the elements
// whose ids are their designer names; the details' (core::DetailsForm) hear
// theirs through vimra_details_event and see the page through another
// web::ElementView. The page's script only does the plumbing of the DOM:
// dialogs, the download, the clipboard and the focus.

#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/calculator.h"
#include "core/controls.h"
#include "core/detailsform.h"
#include "core/logfile.h"
#include "core/mainform.h"
#include "core/resultlog.h"
#include "effect/effect.h"
#include "effect/text.h"
#include "meta/csv.h"
#include "meta/forest.h"
#include "meta/table.h"
#include "platform/exceptions.h"
#include "platform/report.h"
#include "web/element_view.h"
#include "web/json.h"

// The page's side, run in the browser.
// clang-format off
// The decimal separator of the browser's language, for the planning
// (web/plan_web.cpp); the windows' views ask web::ElementView. Asking Intl
// costs more than a whole computation, so the answer is kept until the
// language changes.
EM_JS(int, js_decimal_separator, (), {
  if (Module.decimalSeparator === undefined) {
    const parts = new Intl.NumberFormat(navigator.language).formatToParts(1.5);
    const decimal = parts.find((part) => part.type === "decimal");
    Module.decimalSeparator = decimal && decimal.value.length === 1 ? decimal.value.charCodeAt(0) : 46;
    addEventListener("languagechange", () => { Module.decimalSeparator = undefined; }, {once: true});
  }
  return Module.decimalSeparator;
});

// The log is the page's plumbing (page.js).
EM_JS(void, js_append_to_log, (const char* lines), {
  Module.onLog(UTF8ToString(lines).split("\n").slice(0, -1));
});

EM_JS(int, js_details_open, (), {
  return document.getElementById("Detaljer").open ? 1 : 0;
});

EM_JS(int, js_has_glyph, (int c), {
  return Module.hasGlyph(c) ? 1 : 0;
});

// The details' copies go to the page's clipboard; a study they add is shown
// in the meta-analysis' section (page.js).
EM_JS(void, js_copy, (const char* text), {
  Module.onCopy(UTF8ToString(text));
});

EM_JS(void, js_study_added, (), {
  Module.onStudyAdded();
});

// A report is shown in the page as the desktop shows it in a box: the
// computation goes on behind it.
EM_JS(void, js_report, (const char* caption, const char* message, int fatal), {
  Module.onReport(UTF8ToString(caption), UTF8ToString(message), fatal !== 0);
});
// clang-format on

namespace {

// What the main window feeds beyond its own controls: the log and the
// details, which are other parts of the page.
class PageLinks final : public core::MainWindowLinks {
 public:
  void AppendToLog(const std::vector<std::string>& lines) override {
    std::string text;
    for (const std::string& line : lines) text += line + '\n';
    js_append_to_log(text.c_str());
  }

  // The details are computed only while they are open, as the desktop's
  // details window follows the computations only while it is shown.
  void DetailsChanged() override;
};

core::DetailsForm::Links DetailsLinks();

// The page's one main window, for as long as the page is open.
struct Calculator {
  web::ElementView page;
  PageLinks links;
  core::MainForm form{page, links};
  std::string answer;      // the last text handed to the page
  meta::Table meta;        // the meta-analysis' table of studies
  std::string metaStatus;  // the meta-analysis' status line
  // The details: the page's section plans elsewhere and draws no overlap.
  web::ElementView detailsView;
  core::DetailsForm details{detailsView, DetailsLinks(), core::DetailsForm::Overlap::Absent};
};

Calculator& State() {
  static Calculator calculator;
  return calculator;
}

core::DetailsForm::Links DetailsLinks() {
  core::DetailsForm::Links links;
  links.copy = [](const std::string& text) { js_copy(text.c_str()); };
  links.logNumber = [] { return State().form.DetailsNumber(); };
  links.addStudy = [](const meta::Study& study) {
    Calculator& calculator = State();
    const std::size_t row = calculator.meta.size();
    calculator.metaStatus = meta::AddedText(meta::LabelOf(study, row), row);
    calculator.meta.Append({study});
    js_study_added();
  };
  return links;
}

void PageLinks::DetailsChanged() {
  if (js_details_open() != 0) State().details.Show(State().form.Details());
}

const char* Answer(std::string text) {
  State().answer = std::move(text);
  return State().answer.c_str();
}

void InstallReportHook() {
  rtl::SetReportHook([](rtl::ReportKind kind, const std::string& message) {
    const bool fatal = kind == rtl::ReportKind::Fatal;
    js_report(fatal ? "Error" : core::kApplicationTitle, message.c_str(), fatal ? 1 : 0);
  });
}

}  // namespace

extern "C" {

// One event of the user on the main window, by the control's designer name,
// after the page has changed (core::FormEvent). The boxes it raises and the
// lines it logs reach the page through Module.onMessage and Module.onLog.
EMSCRIPTEN_KEEPALIVE void vimra_event(const char* control, int value) {
  if (const std::optional<core::AnyControl> c = core::FindControl(control)) {
    State().form.Handle({*c, value});
  }
}

EMSCRIPTEN_KEEPALIVE const char* vimra_application_title() { return core::kApplicationTitle; }

// One event of the user on the details (core::DetailsForm::Handle), by the
// control's designer name; the window's own name when it is opened (1) or
// closed (0): opened, it shows the last successful computation, as the
// desktop's window does when it is shown.
EMSCRIPTEN_KEEPALIVE void vimra_details_event(const char* control, int value) {
  Calculator& calculator = State();
  if (std::string_view(control) == "Detaljer") {
    if (value != 0) calculator.details.Show(calculator.form.Details());
    return;
  }
  calculator.details.Handle(control, value);
}

// The question before saving a log with characters the file cannot hold;
// empty when it holds them all.
EMSCRIPTEN_KEEPALIVE const char* vimra_save_question(const char* log) {
  return Answer(
      core::SaveQuestion(core::CharactersOutsideWindows1252(log, core::kNamedCharacters + 1),
                         [](char32_t c) { return js_has_glyph(static_cast<int>(c)) != 0; }));
}

// The bytes of the saved file, as the desktop saves them. The length is that
// of the last answer.
EMSCRIPTEN_KEEPALIVE const char* vimra_log_file(const char* log) {
  return Answer(core::LogFileBytes(log));
}

// ---------------------------------------------------------- meta-analysis

// Reads a file's bytes (pasted: text from the clipboard) into the table,
// after the rows it has or in their place, the rows that cannot be read
// too, marked; the answer is the message about those, or empty.
EMSCRIPTEN_KEEPALIVE const char* vimra_meta_read(const char* bytes, int length, int pasted,
                                                 int replace) {
  const std::string_view text(bytes, static_cast<std::size_t>(length));
  meta::ReadResult read = pasted != 0 ? meta::ReadPasted(text) : meta::ReadTable(text);
  meta::Table& table = State().meta;
  if (replace != 0) {
    table.Replace(std::move(read.studies));
    if (read.problems.empty()) table.MarkSaved();
  } else {
    table.Append(std::move(read.studies));
  }
  if (read.problems.empty()) return Answer({});
  return Answer(
      meta::ProblemsText(pasted != 0 ? "Af den indsatte tekst" : "I filen", read.problems));
}

// Why a file of this size is not read, or empty.
EMSCRIPTEN_KEEPALIVE const char* vimra_meta_file_problem(const char* name, double size) {
  return Answer(size > static_cast<double>(meta::kMaxFileBytes) ? meta::TooLargeText(name)
                                                                : std::string());
}

// Undo (by < 0) or redo the table's last change; true when there was one.
EMSCRIPTEN_KEEPALIVE int vimra_meta_undo(int by) {
  Calculator& calculator = State();
  meta::Table& table = calculator.meta;
  const std::string what = by < 0 ? table.UndoText() : table.RedoText();
  if (!(by < 0 ? table.Undo() : table.Redo())) return 0;
  calculator.metaStatus = by < 0 ? meta::UndoneText(what) : meta::RedoneText(what);
  return 1;
}

// What an undo and a redo would do, tab-separated (empty: nothing), then
// the status line.
EMSCRIPTEN_KEEPALIVE const char* vimra_meta_history() {
  const Calculator& calculator = State();
  return Answer(calculator.meta.UndoText() + '\t' + calculator.meta.RedoText() + '\t' +
                calculator.metaStatus);
}

// The question before unsaved rows are replaced, then its three answers
// (save first, don't save, cancel), each on a line of its own after a form
// feed.
EMSCRIPTEN_KEEPALIVE const char* vimra_meta_question() {
  std::string text = meta::kUnsavedQuestion;
  text += '\f';
  for (const std::string_view answer : meta::kUnsavedAnswers) (text += answer) += '\n';
  return Answer(std::move(text));
}

EMSCRIPTEN_KEEPALIVE void vimra_meta_options(int method, int knappHartung) {
  meta::Options& options = State().meta.options;
  options.method = method == 1 ? meta::Method::DL : meta::Method::REML;
  options.knappHartung = knappHartung != 0;
}

EMSCRIPTEN_KEEPALIVE void vimra_meta_remove(int row) {
  Calculator& calculator = State();
  const std::size_t before = calculator.meta.size();
  if (row >= 0) calculator.meta.Remove(static_cast<std::size_t>(row));
  if (calculator.meta.size() < before) {
    calculator.metaStatus = meta::DoneText(calculator.meta.UndoText());
  }
}

EMSCRIPTEN_KEEPALIVE int vimra_meta_move(int row, int by) {
  return row >= 0 && State().meta.Move(static_cast<std::size_t>(row), by) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int vimra_meta_modified() {
  return State().meta.modified() && State().meta.size() > 0 ? 1 : 0;
}

// What the page shows, in three parts separated by form feeds: the pooled
// figures (one line each), the forest plot's SVG (empty above the most
// studies it draws), and one line per row: the label and the computed cells,
// tab-separated (a row to mend has its message in the last).
EMSCRIPTEN_KEEPALIVE const char* vimra_meta_view(int dark) {
  const Calculator& calculator = State();
  const meta::Table& table = calculator.meta;
  const char separator = calculator.page.DecimalSeparator();
  const meta::Analysis analysis = table.Analyse();
  // JSON, so that a label with any character (a NUL, a tab, a form feed)
  // reaches the page whole: {"summary", "svg", "message", "rows": [[label,
  // figures...]]}.
  std::string summary;
  for (const std::string& line : meta::SummaryLines(analysis.result, table.options.method,
                                                    table.options.knappHartung, separator)) {
    summary += line + '\n';
  }
  std::string svg, message;
  if (!analysis.result.studies.empty() &&
      analysis.result.studies.size() <= meta::kMaxForestStudies) {
    svg = meta::ForestSvg(table.Forest(analysis, separator),
                          dark != 0 ? plot::DarkPalette() : plot::LightPalette());
  } else if (!analysis.result.studies.empty()) {
    message = meta::kForestTooLarge;
  }
  std::string rows;
  for (std::size_t row = 0; row < table.size(); ++row) {
    std::string cells = web::Json(meta::LabelOf(table.studies()[row], row));
    for (const std::string& cell : meta::ComputedTexts(analysis, row, separator)) {
      cells += ',' + web::Json(cell);
    }
    rows += (row == 0 ? "[" : ",[") + cells + ']';
  }
  return Answer("{\"summary\":" + web::Json(summary) + ",\"svg\":" + web::Json(svg) +
                ",\"message\":" + web::Json(message) + ",\"rows\":[" + rows + "]}");
}

// The table's file in the user's form; its length is that of the answer.
EMSCRIPTEN_KEEPALIVE const char* vimra_meta_csv() {
  Calculator& calculator = State();
  std::string bytes =
      meta::WriteTable(calculator.meta.studies(), calculator.page.DecimalSeparator());
  calculator.meta.MarkSaved();
  return Answer(std::move(bytes));
}

EMSCRIPTEN_KEEPALIVE int vimra_answer_length() { return static_cast<int>(State().answer.size()); }

}  // extern "C"

int main() {
  InstallReportHook();
  State();  // the main window as designed, with what its rules say at start
  return 0;
}
