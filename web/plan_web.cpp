// SPDX-License-Identifier: GPL-3.0-or-later
// The page's planning section: the same planning form as the desktop window
// (core::PlanForm) on the page's view of its elements. The page reports the
// user's events by the controls' designer names; saving and copying the
// shown picture are the page's own, as they are Qt's on the desktop.

#include <emscripten/emscripten.h>

#include <memory>
#include <string>
#include <string_view>

#include "core/planform.h"
#include "web/element_view.h"

// clang-format off
// The shown picture as saved, to the page's script: "png" and "svg" are
// downloaded under the file's name, "copy" goes to the clipboard.
EM_JS(void, js_plan_picture, (const char* action, const char* name, const char* svg), {
  Module.onPicture(UTF8ToString(action), UTF8ToString(name), UTF8ToString(svg));
});
// Whether the page is dark: what is saved in the screen's colours is dark then.
EM_JS(int, js_plan_dark, (), {
  return matchMedia("(prefers-color-scheme: dark)").matches ? 1 : 0;
});
// clang-format on

namespace {

struct Planning {
  web::ElementView view;
  core::PlanForm form{view};
  // Saved and copied in the screen's colours rather than on white.
  bool screenColours = false;
};

std::unique_ptr<Planning>& The() {
  static std::unique_ptr<Planning> planning;
  return planning;
}

void SavePicture(const char* action) {
  Planning& planning = *The();
  const bool dark = planning.screenColours && js_plan_dark() != 0;
  const std::string svg = planning.view.SavedSvg(planning.form.ShownPicture(), dark);
  if (svg.empty()) return;
  const std::string_view kind(action);
  const std::string name =
      kind == "copy" ? std::string() : planning.form.PictureName() + '.' + std::string(kind);
  js_plan_picture(action, name.c_str(), svg.c_str());
}

}  // namespace

extern "C" {

// Fills the section: the lists, the defaults and their answers.
EMSCRIPTEN_KEEPALIVE void vimra_plan_start() { The() = std::make_unique<Planning>(); }

// One event of the section, by the control's designer name: value is a
// list's item, a tab's index or a box's state.
EMSCRIPTEN_KEEPALIVE void vimra_plan_event(const char* control, int value) {
  if (!The()) return;
  const std::string_view name(control);
  if (name == "SavePngButton") {
    SavePicture("png");
  } else if (name == "SaveSvgButton") {
    SavePicture("svg");
  } else if (name == "CopyPictureButton") {
    SavePicture("copy");
  } else if (name == "ScreenColoursBox") {
    The()->screenColours = value != 0;
  } else {
    The()->form.Handle(name, value);
  }
}

// The pictures drawn again for their places and the page's colours.
EMSCRIPTEN_KEEPALIVE void vimra_plan_redraw() {
  if (The()) The()->view.Redraw();
}

}  // extern "C"
