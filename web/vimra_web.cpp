// SPDX-License-Identifier: GPL-3.0-or-later
// The browser edition's link to the calculator core: the page calls these
// functions from JavaScript, and the core sees the page through PageControls,
// whose controls are the elements whose ids are their designer names.

#include <emscripten/emscripten.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/calculator.h"
#include "core/codepage.h"
#include "core/controls.h"
#include "core/resultlog.h"
#include "effect/effect.h"
#include "effect/text.h"
#include "meta/csv.h"
#include "meta/forest.h"
#include "meta/table.h"
#include "platform/exceptions.h"
#include "platform/report.h"

// The page's side, run in the browser. An element id arrives as a pointer and
// a length into the module's memory.
// clang-format off
EM_JS(int, js_first_page_active, (), {
  return document.getElementById("TabSheet1").hidden ? 0 : 1;
});

EM_JS(char*, js_text, (const char* id, int length), {
  const text = document.getElementById(UTF8ToString(id, length)).value;
  const size = lengthBytesUTF8(text) + 1;
  const copy = _malloc(size);
  stringToUTF8(text, copy, size);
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

// The application's title, the caption of its error boxes.
constexpr char kApplicationTitle[] = "Vimra2";

int Length(std::string_view name) { return static_cast<int>(name.size()); }

class PageControls final : public core::Controls {
 public:
  bool FirstPageActive() const override { return js_first_page_active() != 0; }

  std::string Text(core::Edit edit) const override {
    const std::string_view id = core::Name(edit);
    char* copy = js_text(id.data(), Length(id));
    std::string text(copy);
    std::free(copy);
    return text;
  }

  void SetText(core::Edit edit, const std::string& text) override {
    const std::string_view id = core::Name(edit);
    js_set_text(id.data(), Length(id), text.c_str());
  }

  bool Checked(core::CheckBox checkBox) const override {
    const std::string_view id = core::Name(checkBox);
    return js_checked(id.data(), Length(id)) != 0;
  }

  int ItemIndex(core::RadioGroup radioGroup) const override {
    const std::string_view id = core::Name(radioGroup);
    return js_item_index(id.data(), Length(id));
  }

  char DecimalSeparator() const override {
    const int separator = js_decimal_separator();
    return separator > 0 && separator < 0x80 ? static_cast<char>(separator) : '.';
  }
};

// The page's one calculator: the window keeps its calculation record for as
// long as it is open.
struct Calculator {
  PageControls page;
  core::CalcRecord record;
  // What the last successful computation used, for the details; none before
  // the first, after a failed one and after the outputs were emptied.
  std::optional<effect::Inputs> details;
  std::string answer;  // the last text handed to the page
  meta::Table meta;    // the meta-analysis' table of studies
};

Calculator& State() {
  static Calculator calculator;
  return calculator;
}

// The desktop's error box shows the message with a final "." added, unless
// it ends in one already or in a character that sorts before it.
std::string ErrorText(std::string message) {
  if (!message.empty() && message.back() > '.') message += '.';
  return message;
}

const char* Answer(std::string text) {
  State().answer = std::move(text);
  return State().answer.c_str();
}

void InstallReportHook() {
  rtl::SetReportHook([](rtl::ReportKind kind, const std::string& message) {
    const bool fatal = kind == rtl::ReportKind::Fatal;
    js_report(fatal ? "Error" : kApplicationTitle, message.c_str(), fatal ? 1 : 0);
  });
}

// The details' figures as the desktop's details window shows them.
void ShowDetails(const Calculator& calculator) {
  std::optional<effect::Figures> figures;
  if (calculator.details) figures = effect::Compute(*calculator.details);
  js_show("NothingLabel", !figures);
  js_show("FiguresPanel", figures.has_value());
  js_enable("KopierButton", figures.has_value());
  js_enable("FoejButton", figures.has_value());
  js_show("GaussNote", figures && figures->assumesEstimatedSigma);
  if (!figures) {
    js_show("SizeNote", false);
    return;
  }
  const char separator = calculator.page.DecimalSeparator();
  const effect::Texts texts = effect::ShownTexts(*figures, separator);
  js_set_label("ValueD", texts.d.c_str());
  js_set_label("ValueG", texts.g.c_str());
  js_set_label("ValueIntervalD", texts.dInterval.c_str());
  js_set_label("ValueIntervalG", texts.gInterval.c_str());
  js_set_label("ValueSe", texts.seD.c_str());
  js_set_label("ValuePowerExact", texts.powerExact.c_str());
  js_set_label("ValuePowerProgram", texts.powerProgram.c_str());
  constexpr std::array<const char*, 3> kSizeCaptions = {"CaptionSize080", "CaptionSize090",
                                                        "CaptionSize095"};
  constexpr std::array<const char*, 3> kSizes = {"ValueSize080", "ValueSize090", "ValueSize095"};
  for (std::size_t i = 0; i < kSizes.size(); ++i) {
    js_set_label(kSizeCaptions[i],
                 effect::SampleSizeCaption(calculator.details->design, i, separator).c_str());
    js_set_label(kSizes[i], texts.sampleSize[i].c_str());
  }
  js_set_label("SizeNote", texts.sampleSizeNote.c_str());
  js_show("SizeNote", !texts.sampleSizeNote.empty());
}

// Splits UTF-8 text into its characters, each as its own bytes.
std::vector<std::string_view> Characters(std::string_view utf8) {
  std::vector<std::string_view> characters;
  std::size_t start = 0;
  for (std::size_t i = 1; i <= utf8.size(); ++i) {
    if (i == utf8.size() || (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
      characters.push_back(utf8.substr(start, i - start));
      start = i;
    }
  }
  return characters;
}

}  // namespace

extern "C" {

// "&Beregn": empty when the computation ended normally, otherwise the
// message the desktop shows in its error box. What was written before a
// failure stays, as on the desktop. The details are shown by
// vimra_show_details, only while the page shows them: they cost more than
// the computation.
EMSCRIPTEN_KEEPALIVE const char* vimra_compute() {
  Calculator& calculator = State();
  try {
    core::Button3Click(calculator.page, calculator.record, calculator.details);
    return Answer({});
  } catch (const std::exception& error) {
    return Answer(ErrorText(error.what()));
  }
}

// The output fields emptied, in the window's order; the details then have
// nothing to show.
EMSCRIPTEN_KEEPALIVE void vimra_clear_outputs() {
  for (const core::Edit output : core::kOutputs) State().page.SetText(output, {});
  State().details.reset();
}

// The details of the last successful computation, into the page.
EMSCRIPTEN_KEEPALIVE void vimra_show_details() { ShowDetails(State()); }

// "&Kopiér": the details as two tab-separated lines, empty when there are none.
EMSCRIPTEN_KEEPALIVE const char* vimra_details_clipboard() {
  const Calculator& calculator = State();
  if (!calculator.details) return Answer({});
  return Answer(effect::ClipboardText(effect::Compute(*calculator.details),
                                      calculator.page.DecimalSeparator()));
}

// The next kind of dispersion (0 standard deviation, 1 variance, 2 standard
// error), kept in the record.
EMSCRIPTEN_KEEPALIVE int vimra_next_dispersion_mode() {
  std::int32_t& mode = State().record.DispersionMode;
  mode = mode + 1 == 3 ? core::kStandardDeviation : mode + 1;
  return mode;
}

EMSCRIPTEN_KEEPALIVE int vimra_dispersion_mode() { return State().record.DispersionMode; }

// "&Gem": the lines to append to the log, each ended by a line feed, and the
// record counts on. After a failed computation there is nothing to append:
// the answer is empty and vimra_nothing_to_save says why.
EMSCRIPTEN_KEEPALIVE const char* vimra_save_lines() {
  Calculator& calculator = State();
  const std::vector<std::string> lines = core::LinesToAppend(calculator.record);
  if (lines.empty()) return Answer({});
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  // Wraps around rather than overflowing, as on the desktop.
  calculator.record.Nr =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(calculator.record.Nr) + 1u);
  return Answer(std::move(text));
}

EMSCRIPTEN_KEEPALIVE const char* vimra_nothing_to_save() { return core::kNothingToSave; }

// The characters of the log that Windows-1252 does not have, each once, in
// the order of their first appearance, separated by line feeds.
EMSCRIPTEN_KEEPALIVE const char* vimra_lacking_characters(const char* log) {
  std::string lacking;
  std::vector<std::string_view> seen;
  for (const std::string_view character : Characters(log)) {
    if (core::Utf8ToWindows1252(character) != "?" || character == "?") continue;
    bool known = false;
    for (const std::string_view earlier : seen) known = known || earlier == character;
    if (known) continue;
    seen.push_back(character);
    lacking.append(character).push_back('\n');
  }
  return Answer(std::move(lacking));
}

// The bytes of the saved file: the log in Windows-1252 with CR LF line
// breaks, as the desktop saves it. The length is that of the last answer.
EMSCRIPTEN_KEEPALIVE const char* vimra_log_file(const char* log) {
  std::string text;
  for (const char c : std::string_view(log)) {
    if (c == '\n') text += '\r';
    text += c;
  }
  return Answer(core::Utf8ToWindows1252(text));
}

// ---------------------------------------------------------- meta-analysis

// Reads a file's bytes (pasted: text from the clipboard) into the table,
// after the rows it has or in their place; the answer names the rows that
// could not be read, one per line.
EMSCRIPTEN_KEEPALIVE const char* vimra_meta_read(const char* bytes, int length, int pasted,
                                                 int replace) {
  const std::string_view text(bytes, static_cast<std::size_t>(length));
  meta::ReadResult read = pasted != 0 ? meta::ReadPasted(text) : meta::ReadTable(text);
  meta::Table& table = State().meta;
  if (replace != 0) table.Clear();
  table.Append(std::move(read.studies));
  if (replace != 0 && read.problems.empty()) table.MarkSaved();
  std::string problems;
  for (const meta::ReadProblem& p : read.problems) problems += meta::Describe(p) + '\n';
  return Answer(std::move(problems));
}

// "Føj til metaanalyse": the last computation as a row; the answer is why
// it cannot be added, or empty.
EMSCRIPTEN_KEEPALIVE const char* vimra_meta_add_details() {
  Calculator& calculator = State();
  if (!calculator.details) return Answer({});
  meta::FromDetails from = meta::StudyFromDetails(*calculator.details, calculator.record.Nr);
  if (!from.study) return Answer(std::move(from.problem));
  calculator.meta.Append({std::move(*from.study)});
  return Answer({});
}

EMSCRIPTEN_KEEPALIVE void vimra_meta_options(int method, int knappHartung) {
  meta::Options& options = State().meta.options;
  options.method = method == 1 ? meta::Method::DL : meta::Method::REML;
  options.knappHartung = knappHartung != 0;
}

EMSCRIPTEN_KEEPALIVE void vimra_meta_remove(int row) {
  if (row >= 0) State().meta.Remove(static_cast<std::size_t>(row));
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
// tab-separated.
EMSCRIPTEN_KEEPALIVE const char* vimra_meta_view(int dark) {
  const Calculator& calculator = State();
  const meta::Table& table = calculator.meta;
  const char separator = calculator.page.DecimalSeparator();
  const meta::Analysis analysis = table.Analyse();
  std::string text;
  for (const std::string& line : meta::SummaryLines(analysis.result, table.options.method,
                                                    table.options.knappHartung, separator)) {
    text += line + '\n';
  }
  text += '\f';
  if (!analysis.result.studies.empty() &&
      analysis.result.studies.size() <= meta::kMaxForestStudies) {
    text += meta::ForestSvg(table.Forest(analysis, separator),
                            dark != 0 ? plot::DarkPalette() : plot::LightPalette());
  } else if (!analysis.result.studies.empty()) {
    text += meta::kForestTooLarge;
  }
  text += '\f';
  for (std::size_t row = 0; row < table.size(); ++row) {
    text += meta::LabelOf(table.studies()[row], row);
    for (const std::string& cell : meta::ComputedTexts(analysis, row, separator)) {
      text += '\t' + cell;
    }
    text += '\n';
  }
  return Answer(std::move(text));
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
  return 0;
}
