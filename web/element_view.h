// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "core/view.h"

namespace web {

// Any window as its form model sees it in the page: each control is the
// element whose id is its designer name. A check box's or a radio button's
// caption stands in the element "<id>Caption" beside it. The page's script
// (page.js) does only what the DOM alone can: the boxes (Module.onMessage,
// Module.onAsk, answered through vimra_answer), the focus after them, and
// redrawing the pictures when their place or the colours change
// (vimra_redraw).
class ElementView : public core::View {
 public:
  void SetVisible(std::string_view control, bool visible) override;
  void SetEnabled(std::string_view control, bool enabled) override;
  void SetCaption(std::string_view control, const std::string& caption) override;
  void SetAccessibleName(std::string_view control, const std::string& name) override;
  void SetToolTip(std::string_view control, const std::string& tip) override;
  void SetChecked(std::string_view control, bool checked) override;
  void SetText(std::string_view control, const std::string& text) override;
  std::string Text(std::string_view control) const override;
  void SetItems(std::string_view control, const std::vector<std::string>& items,
                int current) override;
  void SetCurrent(std::string_view control, int index) override;
  void SetPicture(std::string_view control, plot::Drawing drawing) override;
  void Focus(std::string_view control) override;
  void ShowMessage(core::MessageKind kind, const std::string& caption,
                   const std::string& text) override;
  void Ask(const core::Question& question, std::function<void(int button)> answered) override;
  char DecimalSeparator() const override;

  // Draws every picture again for its element's size and the page's colours.
  void Redraw();
  // A picture as saved: at its own size, dark only when asked. Empty when
  // the control shows none.
  std::string SavedSvg(std::string_view control, bool dark) const;
  // Delivers the answer of a question asked in the page; false when the
  // question is unknown (answered already).
  static bool Answer(int question, int button);

 private:
  void Draw(const std::string& control);
  std::map<std::string, plot::Drawing, std::less<>> drawings_;
};

}  // namespace web
