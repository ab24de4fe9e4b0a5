// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "plot/picture.h"

// A window as its form model sees it, whichever edition draws it. Every call
// names a control by its designer name: the widget's objectName on the
// desktop, the element's id in the page. Each edition has one adapter for
// all windows (forms::WidgetView, the page's ElementView); a window's own
// view code keeps only what its toolkit alone can do.

namespace core {

enum class MessageKind : std::uint8_t { Error, Warning, Information };

// A question in a box of its own. The answer is the index of the button the
// user chose; closing the box (Escape, the title bar) chooses `escape`.
struct Question {
  std::string caption;               // the box's title
  std::string text;                  // UTF-8
  std::vector<std::string> buttons;  // captions, "&" before an access letter
  int defaultButton = 0;
  int escape = 0;
};

class View {
 public:
  virtual ~View() = default;
  virtual void SetVisible(std::string_view control, bool visible) = 0;
  virtual void SetEnabled(std::string_view control, bool enabled) = 0;
  // A label's text, a button's or a box's caption, a group's title (UTF-8).
  virtual void SetCaption(std::string_view control, const std::string& caption) = 0;
  virtual void SetAccessibleName(std::string_view control, const std::string& name) = 0;
  // The text shown when the pointer rests on the control (UTF-8; empty: none).
  virtual void SetToolTip(std::string_view control, const std::string& tip) = 0;
  // A check box or a radio button. Setting it runs no handler: the form has
  // already done what follows.
  virtual void SetChecked(std::string_view control, bool checked) = 0;
  // An edit's text, and what the user typed in it.
  virtual void SetText(std::string_view control, const std::string& text) = 0;
  virtual std::string Text(std::string_view control) const = 0;
  // A list's items and the one chosen (-1: none). Runs no handler.
  virtual void SetItems(std::string_view control, const std::vector<std::string>& items,
                        int current) = 0;
  // The item chosen in a list, or the page shown in a tab widget, keeping
  // its items. Runs no handler.
  virtual void SetCurrent(std::string_view control, int index) = 0;
  // A picture, drawn for the place the view shows it in; an empty drawing
  // clears it.
  virtual void SetPicture(std::string_view control, plot::Drawing drawing) = 0;
  // The focus to a control; an edit's text is selected.
  virtual void Focus(std::string_view control) = 0;
  // A modal box captioned `caption`.
  virtual void ShowMessage(MessageKind kind, const std::string& caption,
                           const std::string& text) = 0;
  // Asks, and calls `answered` with the chosen button once the user has
  // chosen: at once on the desktop, when the page's dialog closes there.
  virtual void Ask(const Question& question, std::function<void(int button)> answered) = 0;
  // The user's regional decimal separator.
  virtual char DecimalSeparator() const = 0;
};

}  // namespace core
