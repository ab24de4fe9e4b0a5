// SPDX-License-Identifier: GPL-3.0-or-later
// The browser edition's link to the core: the page reports the user's events
// through vimra_event, and the main window's form model (core::MainForm)
// sees the page through PageView, whose controls are the elements whose ids
// are their designer names. The page's script only does the plumbing of the
// DOM: dialogs, the download, the clipboard and the focus.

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

// The page's side, run in the browser. An element id arrives as a pointer and
// a length into the module's memory.
// clang-format off
// A field's text as UTF-8, whole: its byte count goes to *bytes, since a NUL
// the user typed would end a C string.
EM_JS(char*, js_text, (const char* id, int length, int* bytes), {
  const text = document.getElementById(UTF8ToString(id, length)).value;
  const size = lengthBytesUTF8(text) + 1;
  const copy = _malloc(size);
  stringToUTF8(text, copy, size);
  HEAP32[bytes >> 2] = size - 1;
  return copy;
});

EM_JS(void, js_set_text, (const char* id, int length, const char* text), {
  document.getElementById(UTF8ToString(id, length)).value = UTF8ToString(text);
});

EM_JS(int, js_checked, (const char* id, int length), {
  return document.getElementById(UTF8ToString(id, length)).checked ? 1 : 0;
});

// A radio group is a fieldset; its item index is the place of the checked
// button among its buttons, -1 when none is.
EM_JS(int, js_item_index, (const char* id, int length), {
  const items = document.getElementById(UTF8ToString(id, length))
                    .querySelectorAll("input[type=radio]");
  for (let i = 0; i < items.length; ++i) {
    if (items[i].checked) return i;
  }
  return -1;
});

// The decimal separator of the browser's language, as the desktop takes the
// one of the regional settings. Asking Intl costs more than a whole
// computation, so the answer is kept until the language changes.
EM_JS(int, js_decimal_separator, (), {
  if (Module.decimalSeparator === undefined) {
    const parts = new Intl.NumberFormat(navigator.language).formatToParts(1.5);
    const decimal = parts.find((part) => part.type === "decimal");
    Module.decimalSeparator = decimal && decimal.value.length === 1 ? decimal.value.charCodeAt(0) : 46;
    addEventListener("languagechange", () => { Module.decimalSeparator = undefined; }, {once: true});
  }
  return Module.decimalSeparator;
});

// The main window's controls. A check box's caption stands in the element
// beside it, "<id>Caption".
EM_JS(void, js_set_visible, (const char* id, int length, int visible), {
  document.getElementById(UTF8ToString(id, length)).hidden = !visible;
});

EM_JS(void, js_set_enabled, (const char* id, int length, int enabled), {
  document.getElementById(UTF8ToString(id, length)).disabled = !enabled;
});

EM_JS(void, js_set_caption, (const char* id, int length, const char* text), {
  const name = UTF8ToString(id, length);
  (document.getElementById(name + "Caption") || document.getElementById(name)).textContent =
      UTF8ToString(text);
});

EM_JS(void, js_set_accessible_name, (const char* id, int length, const char* text), {
  document.getElementById(UTF8ToString(id, length)).setAttribute("aria-label", UTF8ToString(text));
});

EM_JS(void, js_set_checked, (const char* id, int length, int checked), {
  document.getElementById(UTF8ToString(id, length)).checked = checked !== 0;
});

// The boxes and the log are the page's plumbing (page.js).
EM_JS(void, js_message, (int error, const char* caption, const char* text), {
  Module.onMessage(error !== 0, UTF8ToString(caption), UTF8ToString(text));
});

EM_JS(void, js_focus_field, (const char* id, int length), {
  if (Module.onFocusField) Module.onFocusField(UTF8ToString(id, length));
});

EM_JS(void, js_append_to_log, (const char* lines), {
  Module.onLog(UTF8ToString(lines).split("\n").slice(0, -1));
});

// The meta-analysis' table widget, its selection, the file picker and the
// downloads: the DOM's plumbing in page.js.
EM_JS(void, js_meta_rows, (const char* json), {
  Module.onTableRows(UTF8ToString(json));
});

EM_JS(void, js_meta_select, (int row), {
  Module.onTableSelect(row);
});

EM_JS(void, js_meta_choose_file, (), {
  Module.onChooseFile();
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

// The details, whose elements carry the object names of the desktop's form.
EM_JS(void, js_show, (const char* id, int visible), {
  document.getElementById(UTF8ToString(id)).hidden = !visible;
});

EM_JS(void, js_set_label, (const char* id, const char* text), {
  document.getElementById(UTF8ToString(id)).textContent = UTF8ToString(text);
});

EM_JS(void, js_enable, (const char* id, int enabled), {
  document.getElementById(UTF8ToString(id)).disabled = !enabled;
});

// A report is shown in the page as the desktop shows it in a box: the
// computation goes on behind it.
EM_JS(void, js_report, (const char* caption, const char* message, int fatal), {
  Module.onReport(UTF8ToString(caption), UTF8ToString(message), fatal !== 0);
});
// clang-format on

namespace {

int Length(std::string_view name) { return static_cast<int>(name.size()); }

struct Calculator;
void ShowDetails(const Calculator& calculator);

class PageView final : public core::FormView {
 public:
  void SetVisible(core::AnyControl c, bool visible) override {
    const std::string_view id = core::Name(c);
    js_set_visible(id.data(), Length(id), visible ? 1 : 0);
  }

  void SetEnabled(core::AnyControl c, bool enabled) override {
    const std::string_view id = core::Name(c);
    js_set_enabled(id.data(), Length(id), enabled ? 1 : 0);
  }

  void SetCaption(core::AnyControl c, const std::string& caption) override {
    const std::string_view id = core::Name(c);
    js_set_caption(id.data(), Length(id), caption.c_str());
  }

  void SetAccessibleName(core::AnyControl c, const std::string& name) override {
    const std::string_view id = core::Name(c);
    js_set_accessible_name(id.data(), Length(id), name.c_str());
  }

  void SetChecked(core::CheckBox box, bool checked) override {
    const std::string_view id = core::Name(box);
    js_set_checked(id.data(), Length(id), checked ? 1 : 0);
  }

  std::string Text(core::Edit edit) const override {
    const std::string_view id = core::Name(edit);
    int bytes = 0;
    char* copy = js_text(id.data(), Length(id), &bytes);
    std::string text(copy, static_cast<std::size_t>(bytes));
    std::free(copy);
    return text;
  }

  void SetText(core::Edit edit, const std::string& text) override {
    const std::string_view id = core::Name(edit);
    js_set_text(id.data(), Length(id), text.c_str());
  }

  char DecimalSeparator() const override {
    const int separator = js_decimal_separator();
    return separator > 0 && separator < 0x80 ? static_cast<char>(separator) : '.';
  }

  void ShowMessage(core::MessageKind kind, const std::string& caption,
                   const std::string& text) override {
    js_message(kind == core::MessageKind::Error ? 1 : 0, caption.c_str(), text.c_str());
  }

  void FocusField(core::Edit edit) override {
    const std::string_view id = core::Name(edit);
    js_focus_field(id.data(), Length(id));
  }

  void AppendToLog(const std::vector<std::string>& lines) override {
    std::string text;
    for (const std::string& line : lines) text += line + '\n';
    js_append_to_log(text.c_str());
  }

  // The details are computed only while they are open, as the desktop's
  // details window follows the computations only while it is shown.
  void DetailsChanged() override;
};

// The page's one main window, for as long as the page is open.
struct Calculator {
  PageView page;
  core::MainForm form{page};
  // What the last successful computation used, for the details.
  const std::optional<effect::Inputs>& details = form.Details();
  // The effect size of the report lines, as the user chose it in the details;
  // kept while the page is open.
  effect::Reported reported = effect::Reported::D;
  std::string answer;  // the last text handed to the page
};

Calculator& State() {
  static Calculator calculator;
  return calculator;
}

void PageView::DetailsChanged() {
  if (js_details_open() != 0) ShowDetails(State());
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

// The details' figures as the desktop's details window shows them, from the
// same table of entries.
void ShowDetails(const Calculator& calculator) {
  std::optional<effect::Figures> figures;
  if (calculator.details) figures = effect::Compute(*calculator.details);
  const bool shown = figures.has_value();
  js_show("NothingLabel", !shown);
  for (const char* part : {"FiguresPanel", "PostHocNote", "ReportChoice"}) js_show(part, shown);
  js_enable("KopierButton", shown);
  js_enable("KopierVaerdierButton", shown);
  js_enable("FoejButton", shown);
  js_show("GaussNote", figures && figures->computedUnderGauss);
  const std::string sizeNote = figures ? effect::SampleSizeNote(*figures) : std::string();
  js_set_label("SizeNote", sizeNote.c_str());
  js_show("SizeNote", !sizeNote.empty());
  const char separator = calculator.page.DecimalSeparator();
  if (figures) {
    for (const effect::DetailEntry& entry : effect::DetailEntries(*figures, separator)) {
      if (entry.object.empty()) continue;
      js_set_label(std::string(entry.object).c_str(), entry.text.c_str());
    }
  }
  const effect::ReportLines report =
      figures ? effect::Report(*figures, calculator.reported, separator) : effect::ReportLines{};
  const bool lines = shown && report.why.empty();
  js_show("ReportPanel", lines);
  js_set_label("ReportDanish", report.danish.c_str());
  js_set_label("ReportApa", report.apa.c_str());
  js_enable("KopierDanskButton", lines);
  js_enable("KopierApaButton", lines);
  js_set_label("NoReportNote", report.why.c_str());
  js_show("NoReportNote", !report.why.empty());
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

// The details of the last successful computation, into the page.
EMSCRIPTEN_KEEPALIVE void vimra_show_details() { ShowDetails(State()); }

// The details' copy buttons, by what they copy: 0 "&Kopiér" (header and
// value line), 1 the value line alone, 2 the Danish report line, 3 the APA
// one. Empty when there is nothing to copy.
EMSCRIPTEN_KEEPALIVE const char* vimra_details_clipboard(int what) {
  const Calculator& calculator = State();
  if (!calculator.details) return Answer({});
  const effect::Figures figures = effect::Compute(*calculator.details);
  const char separator = calculator.page.DecimalSeparator();
  switch (what) {
    case 0:
      return Answer(effect::ClipboardText(effect::DetailEntries(figures, separator)));
    case 1:
      return Answer(effect::ClipboardValues(effect::DetailEntries(figures, separator)));
    case 2:
      return Answer(effect::Report(figures, calculator.reported, separator).danish);
    case 3:
      return Answer(effect::Report(figures, calculator.reported, separator).apa);
    default:
      return Answer({});
  }
}

// The choice of d (0) or g (1) for the report lines.
EMSCRIPTEN_KEEPALIVE void vimra_choose_reported(int g) {
  State().reported = g != 0 ? effect::Reported::G : effect::Reported::D;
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
    return p;
  }

  // The page's table shows each row's label and computed cells (its cells
  // are not edited one by one there), a row to mend marked with its message.
  void ShowRows() {
    std::vector<std::size_t> columns = {meta::kLabelCell};
    for (std::size_t c = meta::kCellCount; c < core::MetaForm::Columns(); ++c) {
      columns.push_back(c);
    }
    std::string json = "{\"headings\":[";
    for (std::size_t i = 0; i < columns.size(); ++i) {
      json += (i == 0 ? "" : ",") + web::Json(core::MetaForm::Heading(columns[i]));
    }
    json += "],\"rows\":[";
    for (std::size_t row = 0; row < form.Rows(); ++row) {
      json += row == 0 ? "[" : ",[";
      json += web::Json(form.RowMessage(row));
      for (const std::size_t c : columns) {
        json += ',' + web::Json(c == meta::kLabelCell ? form.Label(row) : form.CellText(row, c));
      }
      json += ']';
    }
    js_meta_rows((json + "]}").c_str());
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

}  // namespace

extern "C" {

// One event of the user on the meta-analysis, by the control's designer
// name; `value` is a list's item, a box's state, or the table's selected row
// (-1: none).
EMSCRIPTEN_KEEPALIVE void vimra_meta_event(const char* control, int value) {
  if (!Meta().PageOnly(control)) Meta().form.Handle(control, value);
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

// "Føj til metaanalyse": the last computation as a row; false when it
// cannot be added (the box says why).
EMSCRIPTEN_KEEPALIVE int vimra_meta_add_details() {
  Calculator& calculator = State();
  if (!calculator.details) return 0;
  return Meta().form.AddFromDetails(*calculator.details, calculator.form.DetailsNumber()) ? 1 : 0;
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
