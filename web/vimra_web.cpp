// SPDX-License-Identifier: GPL-3.0-or-later
// The browser edition's link to the core: the page reports the user's events
// through vimra_event, and the main window's form model (core::MainForm)
// sees the page through web::ElementView, whose controls are the elements
// whose ids are their designer names; the details' (core::DetailsForm) hear
// theirs through vimra_details_event and see the page through another
// web::ElementView. The page's script only does the plumbing of the DOM:
// dialogs, the download, the clipboard and the focus.

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/addstudyform.h"
#include "core/calculator.h"
#include "core/controls.h"
#include "core/detailsform.h"
#include "core/logfile.h"
#include "core/mainform.h"
#include "core/metaform.h"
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
// The log is the page's plumbing (page.js).
EM_JS(void, js_append_to_log, (const char* lines), {
  Module.onLog(UTF8ToString(lines).split("\n").slice(0, -1));
});

// The meta-analysis' table widget, its selection, the file picker and the
// downloads: the DOM's plumbing in page.js.
// The table's shape: its row count and its columns' headings; page.js asks
// for the rows it draws (vimra_meta_rows).
EM_JS(void, js_meta_table, (const char* json), {
  Module.onTableChanged(UTF8ToString(json));
});

EM_JS(void, js_meta_select, (int row), {
  Module.onTableSelect(row);
});

EM_JS(void, js_meta_choose_file, (), {
  Module.onChooseFile();
});

// "Tilføj studie" opens and closes as the page's modal dialog.
EM_JS(void, js_typing_shown, (int shown), {
  Module.onTypingShown(shown !== 0);
});

EM_JS(void, js_download, (const char* bytes, int length, const char* type, const char* name), {
  Module.onDownload(HEAPU8.slice(bytes, bytes + length), UTF8ToString(type), UTF8ToString(name));
});

EM_JS(void, js_save_png, (const char* svg, const char* name), {
  Module.onSavePng(UTF8ToString(svg), UTF8ToString(name));
});

EM_JS(void, js_copy_picture, (const char* svg), {
  Module.onCopyPicture(UTF8ToString(svg));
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
// "Føj til metaanalyse": the study as the meta-analysis' last row.
void AddToMeta(const meta::Study& study);

// The page's one main window, for as long as the page is open.
struct Calculator {
  web::ElementView page;
  PageLinks links;
  core::MainForm form{page, links};
  std::string answer;  // the last text handed to the page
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
    AddToMeta(study);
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

}  // extern "C"

namespace {

// ---------------------------------------------------------- meta-analysis

// The meta-analysis' file names as the page downloads them.
constexpr char kMetaFileName[] = "Metaanalyse.csv";
constexpr char kResultsFileName[] = "Resultater.csv";
constexpr char kForestFileName[] = "Forest plot";

void Download(const std::string& bytes, const char* type, const std::string& name) {
  js_download(bytes.data(), static_cast<int>(bytes.size()), type, name.c_str());
}

// The meta-analysis window in the page: core::MetaForm on the page's one
// adapter; what only the page can do (the table's rows, the file picker, the
// downloads and the clipboard) goes to page.js.
struct MetaPage {
  web::ElementView view;
  core::MetaForm form{view, Plumbing()};
  // "Tilføj studie": its own form model on the same adapter (its controls'
  // ids are its own).
  core::AddStudyForm typing{view,
                            [this](core::TypedStudy study) {
                              js_typing_shown(0);
                              form.AddTyped(std::move(study));
                            },
                            [] { js_typing_shown(0); }};

  core::MetaPlumbing Plumbing() {
    core::MetaPlumbing p;
    p.save = [this] {
      Download(form.FileBytes(), "text/csv;charset=utf-8", kMetaFileName);
      form.Saved(kMetaFileName);
      return true;
    };
    p.chooseFile = [] { js_meta_choose_file(); };
    p.pasted = [this] {
      std::string text = view.Text("IndsaetText");
      view.SetText("IndsaetText", {});
      return text;
    };
    p.tableChanged = [this](bool) { ShowRows(); };
    p.select = [](std::size_t row) { js_meta_select(static_cast<int>(row)); };
    p.copy = [](const std::string& text) { js_copy(text.c_str()); };
    p.typeStudy = [this](const meta::convert::Options& rules) {
      js_typing_shown(1);
      typing.Start(rules);
    };
    return p;
  }

  // The page's table shows each row's label and computed cells, a row to
  // mend marked with its message. It draws only the rows in view, which it
  // asks for (Rows), so a change with many rows costs the page no more than
  // with a few: what it is told here is their count and the columns.
  std::vector<std::size_t> ShownColumns() const {
    std::vector<std::size_t> columns = {meta::kLabelCell};
    for (std::size_t c = form.FirstComputed(); c < form.Columns(); ++c) {
      columns.push_back(c);
    }
    return columns;
  }

  void ShowRows() {
    std::string headings, columns, editable;
    for (const std::size_t c : ShownColumns()) {
      const char* comma = headings.empty() ? "" : ",";
      headings += comma + web::Json(form.Heading(c));
      columns += comma + std::to_string(c);
      editable += comma + std::string(form.Editable(c) ? "true" : "false");
    }
    const std::string json = "{\"count\":" + std::to_string(form.Rows()) + ",\"headings\":[" +
                             headings + "],\"columns\":[" + columns + "],\"editable\":[" +
                             editable + "]}";
    js_meta_table(json.c_str());
  }

  // The rows from `first`, at most `count` of them, as [message, cells...].
  std::string Rows(std::size_t first, std::size_t count) const {
    const std::vector<std::size_t> columns = ShownColumns();
    std::string json = "[";
    const std::size_t end = std::min(form.Rows(), first + count);
    for (std::size_t row = first; row < end; ++row) {
      json += row == first ? "[" : ",[";
      json += web::Json(form.RowMessage(row));
      for (const std::size_t c : columns) {
        json += ',' + web::Json(c == meta::kLabelCell ? form.Label(row) : form.CellText(row, c));
      }
      json += ']';
    }
    return json + "]";
  }

  // What only the page does with the plot and the results.
  bool PageOnly(std::string_view control) {
    if (control == "ResultaterButton") {
      const std::string bytes = form.ResultsBytes();
      if (!bytes.empty()) Download(bytes, "text/csv;charset=utf-8", kResultsFileName);
    } else if (control == "SvgButton") {
      const std::string svg = view.SavedSvg("Plot", false);
      if (!svg.empty()) {
        Download(svg, "image/svg+xml", std::string(kForestFileName) + ".svg");
      }
    } else if (control == "PngButton") {
      const std::string svg = view.SavedSvg("Plot", false);
      if (!svg.empty()) js_save_png(svg.c_str(), (std::string(kForestFileName) + ".png").c_str());
    } else if (control == "KopierBilledeButton") {
      const std::string svg = view.SavedSvg("Plot", false);
      if (!svg.empty()) js_copy_picture(svg.c_str());
    } else {
      return false;
    }
    return true;
  }
};

MetaPage& Meta() {
  static MetaPage page;
  return page;
}

void AddToMeta(const meta::Study& study) { Meta().form.AddStudy(study); }

}  // namespace

extern "C" {

// One event of the user on the meta-analysis, by the control's designer
// name; `value` is a list's item, a box's state, or the table's selected row
// (-1: none).
EMSCRIPTEN_KEEPALIVE void vimra_meta_event(const char* control, int value) {
  if (!Meta().PageOnly(control)) Meta().form.Handle(control, value);
}

// One event of the user in "Tilføj studie", by the control's designer name;
// `value` is a list's item.
EMSCRIPTEN_KEEPALIVE void vimra_typing_event(const char* control, int value) {
  Meta().typing.Handle(control, value);
}

// Ctrl+Z (by < 0) and Ctrl+Shift+Z outside a text field.
EMSCRIPTEN_KEEPALIVE void vimra_meta_undo(int by) {
  if (by < 0) {
    Meta().form.Undo();
  } else {
    Meta().form.Redo();
  }
}

// The file the user chose, before its bytes are read: false (and a box)
// when it is too large.
EMSCRIPTEN_KEEPALIVE int vimra_meta_open(const char* name, double size) {
  return Meta().form.MayRead(name, size) ? 1 : 0;
}

// The chosen file's bytes, in place of the table's rows.
EMSCRIPTEN_KEEPALIVE void vimra_meta_read(const char* name, const char* bytes, int length) {
  core::MetaForm& form = Meta().form;
  form.Reading(name);
  form.FileRead(name, meta::ReadTable(std::string_view(bytes, static_cast<std::size_t>(length))));
}

// The table's rows from `first`, at most `count`, as the page draws them
// (MetaPage::Rows).
EMSCRIPTEN_KEEPALIVE const char* vimra_meta_rows(int first, int count) {
  if (first < 0 || count < 0) return Answer("[]");
  return Answer(Meta().Rows(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

// A cell's text as the user edits it; empty outside the table.
EMSCRIPTEN_KEEPALIVE const char* vimra_meta_cell(int row, int column) {
  const core::MetaForm& form = Meta().form;
  if (row < 0 || column < 0 || static_cast<std::size_t>(row) >= form.Rows() ||
      static_cast<std::size_t>(column) >= form.Columns()) {
    return Answer({});
  }
  return Answer(form.CellText(static_cast<std::size_t>(row), static_cast<std::size_t>(column)));
}

// The text the user typed into a cell; 0 when it is refused (the status
// line says why) or the cell cannot be edited.
EMSCRIPTEN_KEEPALIVE int vimra_meta_edit(int row, int column, const char* text) {
  core::MetaForm& form = Meta().form;
  if (row < 0 || column < 0 || static_cast<std::size_t>(row) >= form.Rows() ||
      !form.Editable(static_cast<std::size_t>(column))) {
    return 0;
  }
  return form.EditCell(static_cast<std::size_t>(row), static_cast<std::size_t>(column), text) ? 1
                                                                                              : 0;
}

// Whether leaving the page would lose unsaved rows.
EMSCRIPTEN_KEEPALIVE int vimra_meta_modified() { return Meta().form.Unsaved() ? 1 : 0; }

// The plot again, for its place's size or the page's colours.
EMSCRIPTEN_KEEPALIVE void vimra_meta_redraw() { Meta().view.Redraw(); }

EMSCRIPTEN_KEEPALIVE int vimra_answer_length() { return static_cast<int>(State().answer.size()); }

}  // extern "C"

int main() {
  InstallReportHook();
  State();  // the main window as designed, with what its rules say at start
  Meta();   // and the meta-analysis
  return 0;
}
