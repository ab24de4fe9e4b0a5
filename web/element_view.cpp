// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/element_view.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <utility>

#include "web/json.h"

// clang-format off
EM_JS(void, js_view_visible, (const char* id, int length, int visible), {
  document.getElementById(UTF8ToString(id, length)).hidden = !visible;
});

// The id arrives as a pointer and a byte length rather than a NUL-terminated string, because a
// std::string_view need not end in a terminator.
EM_JS(void, js_view_enabled, (const char* id, int length, int enabled), {
  document.getElementById(UTF8ToString(id, length)).disabled = !enabled;
});

// When an element with the id plus "Caption" exists, that element gets the text and the control
// itself is left alone. For example, "run" writes to "runCaption" if the page has one, and to
// "run" otherwise.
EM_JS(void, js_view_caption, (const char* id, int length, const char* text), {
  const name = UTF8ToString(id, length);
  (document.getElementById(name + "Caption") || document.getElementById(name)).textContent =
      UTF8ToString(text);
});

// The aria-label gives assistive technology a name for the control, independent of its visible
// caption.
EM_JS(void, js_view_accessible_name, (const char* id, int length, const char* text), {
  document.getElementById(UTF8ToString(id, length)).setAttribute("aria-label", UTF8ToString(text));
});

// The browser shows the title attribute as the hover tip.
EM_JS(void, js_view_tool_tip, (const char* id, int length, const char* text), {
  document.getElementById(UTF8ToString(id, length)).title = UTF8ToString(text);
});

// Any nonzero value counts as checked.
EM_JS(void, js_view_checked, (const char* id, int length, int checked), {
  document.getElementById(UTF8ToString(id, length)).checked = checked !== 0;
});

// An input's or a text area's value; any other element's text.
EM_JS(void, js_view_set_text, (const char* id, int length, const char* text), {
  const element = document.getElementById(UTF8ToString(id, length));
  if ("value" in element && element.tagName !== "BUTTON") element.value = UTF8ToString(text);
  else element.textContent = UTF8ToString(text);
});

// The text as UTF-8, whole: its byte count goes to *bytes, since a NUL the
// user typed would end a C string.
EM_JS(char*, js_view_text, (const char* id, int length, int* bytes), {
  const element = document.getElementById(UTF8ToString(id, length));
  const text = "value" in element ? String(element.value) : element.textContent;
  const size = lengthBytesUTF8(text) + 1;
  const copy = _malloc(size);
  stringToUTF8(text, copy, size);
  HEAP32[bytes >> 2] = size - 1;
  return copy;
});

// The json argument is a JSON array of strings, one new Option per string. The selection is set
// after the old options are replaced so that the index refers to the new list; -1 leaves nothing
// selected.
EM_JS(void, js_view_items, (const char* id, int length, const char* json, int current), {
  const list = document.getElementById(UTF8ToString(id, length));
  list.replaceChildren(...JSON.parse(UTF8ToString(json)).map((text) => new Option(text)));
  list.selectedIndex = current;
});

// A list's chosen item; a tab list's tab, its panel shown and the others'
// hidden.
EM_JS(void, js_view_current, (const char* id, int length, int index), {
  const element = document.getElementById(UTF8ToString(id, length));
  if (element.tagName === "SELECT") {
    // A select takes the index directly, so the tab handling below applies only to elements that
    // are not selects.
    element.selectedIndex = index;
    return;
  }
  element.querySelectorAll("[role=tab]").forEach((tab, i) => {
    tab.setAttribute("aria-selected", String(i === index));
    document.getElementById(tab.getAttribute("aria-controls")).hidden = i !== index;
  });
});

// The place a picture is drawn for, in CSS pixels, and whether the page is dark.
EM_JS(void, js_view_place, (const char* id, int length, int* place), {
  const element = document.getElementById(UTF8ToString(id, length));
  HEAP32[place >> 2] = Math.round(element.clientWidth);
  HEAP32[(place >> 2) + 1] = Math.round(element.clientHeight);
  HEAP32[(place >> 2) + 2] = matchMedia("(prefers-color-scheme: dark)").matches ? 1 : 0;
});

// The SVG is the pictures' own drawing, whose texts plot/ escapes.
EM_JS(void, js_view_picture, (const char* id, int length, const char* title, const char* svg,
                              const char* description), {
  const element = document.getElementById(UTF8ToString(id, length));
  element.innerHTML = UTF8ToString(svg);
  const words = UTF8ToString(description);
  // Nothing drawn: the words say why.
  if (!element.firstChild && words) {
    // The note is added only when the SVG string produced no child node and a description exists.
    // Using textContent keeps the words from being parsed as markup.
    const note = document.createElement("p");
    note.className = "note";
    note.textContent = words;
    element.append(note);
  }
  element.setAttribute("role", "img");
  element.setAttribute("aria-label", UTF8ToString(title) + (words ? ": " + words : ""));
  element.title = words;
});

// Focusing is left to the page's onFocusField hook instead of calling focus() on the element here.
EM_JS(void, js_view_focus, (const char* id, int length), {
  Module.onFocusField(UTF8ToString(id, length));
});

// Only kind 0 is singled out: the page receives true for it and false for every other kind.
EM_JS(void, js_view_message, (int kind, const char* caption, const char* text), {
  Module.onMessage(kind === 0, UTF8ToString(caption), UTF8ToString(text));
});

// The question number travels with the question so that the page's later reply, through
// vimra_answer, can find the callback stored under it. The buttons arrive as a JSON array.
EM_JS(void, js_view_ask, (int question, const char* caption, const char* text, const char* buttons,
                          int defaultButton, int escape), {
  Module.onAsk(question, UTF8ToString(caption), UTF8ToString(text),
               JSON.parse(UTF8ToString(buttons)), defaultButton, escape);
});

// The decimal separator of the browser's language, as the desktop takes the
// one of the regional settings. Asking Intl costs more than a whole
// computation, so the answer is kept until the language changes.
EM_JS(int, js_view_decimal_separator, (), {
  if (Module.decimalSeparator === undefined) {
    // Formatting 1.5 guarantees a decimal part whose separator can be read off.
    const parts = new Intl.NumberFormat(navigator.language).formatToParts(1.5);
    const decimal = parts.find((part) => part.type === "decimal");
    // A missing or multi-character separator falls back to 46, the code of '.'.
    Module.decimalSeparator = decimal && decimal.value.length === 1 ? decimal.value.charCodeAt(0) : 46;
    // With once set, the listener removes itself after clearing the cache, and the next call
    // registers a new listener together with the new answer.
    addEventListener("languagechange", () => { Module.decimalSeparator = undefined; }, {once: true});
  }
  return Module.decimalSeparator;
});
// clang-format on

namespace web {
namespace {

int Length(std::string_view name) { return static_cast<int>(name.size()); }

// A caption as the page shows it: the page has its own access keys, so the
// desktop's "&" before an access letter goes ("&&" is an ampersand).
std::string WithoutAccessMark(const std::string& caption) {
  // Each '&' that has a character after it is dropped and that next character kept. For example,
  // "&File" becomes "File" and "A && B" becomes "A & B". A lone '&' at the very end stays.
  std::string shown;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    shown += caption[i];
  }
  return shown;
}

// A size above 1 means an item already follows the opening bracket, so a comma is needed before
// the next one. An empty list gives "[]".
std::string JsonList(const std::vector<std::string>& items) {
  std::string json = "[";
  for (const std::string& item : items) {
    if (json.size() > 1) json += ',';
    json += Json(item);
  }
  return json + ']';
}

// The questions the page has not answered yet, by number.
std::map<int, std::function<void(int)>>& Unanswered() {
  // Being a function-local static, the map is built on first use.
  static std::map<int, std::function<void(int)>> questions;
  return questions;
}

}  // namespace

void ElementView::SetVisible(std::string_view control, bool visible) {
  js_view_visible(control.data(), Length(control), visible ? 1 : 0);
}

void ElementView::SetEnabled(std::string_view control, bool enabled) {
  js_view_enabled(control.data(), Length(control), enabled ? 1 : 0);
}

void ElementView::SetCaption(std::string_view control, const std::string& caption) {
  js_view_caption(control.data(), Length(control), WithoutAccessMark(caption).c_str());
}

void ElementView::SetAccessibleName(std::string_view control, const std::string& name) {
  js_view_accessible_name(control.data(), Length(control), name.c_str());
}

void ElementView::SetToolTip(std::string_view control, const std::string& tip) {
  js_view_tool_tip(control.data(), Length(control), tip.c_str());
}

void ElementView::SetChecked(std::string_view control, bool checked) {
  js_view_checked(control.data(), Length(control), checked ? 1 : 0);
}

void ElementView::SetText(std::string_view control, const std::string& text) {
  js_view_set_text(control.data(), Length(control), text.c_str());
}

// The script allocated the buffer with _malloc, so it is released with std::free after copying.
// The explicit byte count keeps any NUL the user typed inside the string.
std::string ElementView::Text(std::string_view control) const {
  int bytes = 0;
  char* copy = js_view_text(control.data(), Length(control), &bytes);
  std::string text(copy, static_cast<std::size_t>(bytes));
  std::free(copy);
  return text;
}

void ElementView::SetItems(std::string_view control, const std::vector<std::string>& items,
                           int current) {
  js_view_items(control.data(), Length(control), JsonList(items).c_str(), current);
}

void ElementView::SetCurrent(std::string_view control, int index) {
  js_view_current(control.data(), Length(control), index);
}

// An empty drawing removes the entry, so Redraw skips it and Draw clears the element. A non-empty
// one is kept so it can be drawn again at a new size or palette.
void ElementView::SetPicture(std::string_view control, plot::Drawing drawing) {
  const std::string name(control);
  if (drawing) {
    drawings_[name] = std::move(drawing);
  } else {
    drawings_.erase(name);
  }
  Draw(name);
}

void ElementView::Draw(const std::string& control) {
  const auto found = drawings_.find(control);
  // Empty title, SVG and description clear the element's content, label and tip, and add no note.
  if (found == drawings_.end()) {
    js_view_picture(control.data(), Length(control), "", "", "");
    return;
  }
  // The element's width and height in CSS pixels, plus the dark flag, are read fresh on every
  // draw.
  int place[3] = {0, 0, 0};
  js_view_place(control.data(), Length(control), place);
  const plot::Size size =
      plot::DrawingSize({static_cast<double>(place[0]), static_cast<double>(place[1])});
  const plot::Picture picture =
      found->second(size, place[2] != 0 ? plot::DarkPalette() : plot::LightPalette());
  js_view_picture(control.data(), Length(control), picture.title.c_str(), picture.svg.c_str(),
                  picture.description.c_str());
}

// Each stored drawing is measured and drawn again, so a change in element size or colour scheme
// shows up.
void ElementView::Redraw() {
  for (const auto& [control, drawing] : drawings_) Draw(control);
}

// A saved picture always uses plot::kSavedSize, whatever the element's size on screen. An empty
// string means no drawing is stored for the control.
std::string ElementView::SavedSvg(std::string_view control, bool dark) const {
  const auto found = drawings_.find(control);
  if (found == drawings_.end()) return {};
  return found->second(plot::kSavedSize, dark ? plot::DarkPalette() : plot::LightPalette()).svg;
}

void ElementView::Focus(std::string_view control) {
  js_view_focus(control.data(), Length(control));
}

void ElementView::ShowMessage(core::MessageKind kind, const std::string& caption,
                              const std::string& text) {
  js_view_message(static_cast<int>(kind), caption.c_str(), text.c_str());
}

// Numbers start at 1 and grow by one per call. The callback waits in Unanswered until Answer is
// called with that number.
void ElementView::Ask(const core::Question& question, std::function<void(int button)> answered) {
  static int next = 0;
  const int number = ++next;
  Unanswered()[number] = std::move(answered);
  js_view_ask(number, question.caption.c_str(), question.text.c_str(),
              JsonList(question.buttons).c_str(), question.defaultButton, question.escape);
}

// The callback is moved out and its entry erased before it runs, so it may itself Ask again
// without touching an entry still in use. An unknown or already answered number returns false, and
// an empty function is skipped.
bool ElementView::Answer(int question, int button) {
  const auto found = Unanswered().find(question);
  if (found == Unanswered().end()) return false;
  std::function<void(int)> answered = std::move(found->second);
  Unanswered().erase(found);
  if (answered) answered(button);
  return true;
}

// A code of 0 or of 0x80 and above cannot be held as a single ASCII char, so it falls back to '.'.
char ElementView::DecimalSeparator() const {
  const int separator = js_view_decimal_separator();
  return separator > 0 && separator < 0x80 ? static_cast<char>(separator) : '.';
}

}  // namespace web

extern "C" {

// The user's answer to a question (core::View::Ask): the chosen button.
EMSCRIPTEN_KEEPALIVE void vimra_answer(int question, int button) {
  // The result is dropped, so an unknown or repeated question number is silently ignored.
  web::ElementView::Answer(question, button);
}

}  // extern "C"
