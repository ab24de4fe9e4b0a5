// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/view.h"

namespace testsupport {

// A window that only remembers, for the form models' tests and replays: each
// control's properties as the form or the user last set them, unset while
// they are as designed; the boxes shown, the questions asked (answered from
// a queue, or with their escape button) and the focus.
class RecordedView final : public core::View {
 public:
  struct State {
    std::optional<bool> visible;
    std::optional<bool> enabled;
    std::optional<bool> checked;
    std::optional<std::string> caption;
    std::optional<std::string> accessibleName;
    std::optional<std::string> toolTip;
    std::optional<std::string> text;
    std::optional<std::vector<std::string>> items;
    std::optional<int> current;  // the item chosen
    // The picture as saved (its own size, light colours); empty: none.
    std::optional<plot::Picture> picture;
    // The same state; a picture is the same by its texts and its SVG (its
    // geometry follows from them).
    friend bool operator==(const State& a, const State& b) {
      const auto same = [](const std::optional<plot::Picture>& x,
                           const std::optional<plot::Picture>& y) {
        if (!x || !y) return x.has_value() == y.has_value();
        return x->title == y->title && x->svg == y->svg && x->description == y->description;
      };
      return a.visible == b.visible && a.enabled == b.enabled && a.checked == b.checked &&
             a.caption == b.caption && a.accessibleName == b.accessibleName &&
             a.toolTip == b.toolTip && a.text == b.text && a.items == b.items &&
             a.current == b.current && same(a.picture, b.picture);
    }
  };
  struct Message {
    core::MessageKind kind;
    std::string caption;
    std::string text;
    friend bool operator==(const Message&, const Message&) = default;
  };

  State& operator[](std::string_view control) { return controls_[std::string(control)]; }
  const State& At(std::string_view control) const {
    static const State kDesigned;
    const auto found = controls_.find(std::string(control));
    return found == controls_.end() ? kDesigned : found->second;
  }
  const std::map<std::string, State>& Controls() const { return controls_; }

  void SetVisible(std::string_view c, bool visible) override { (*this)[c].visible = visible; }
  void SetEnabled(std::string_view c, bool enabled) override { (*this)[c].enabled = enabled; }
  void SetCaption(std::string_view c, const std::string& caption) override {
    (*this)[c].caption = caption;
  }
  void SetAccessibleName(std::string_view c, const std::string& name) override {
    (*this)[c].accessibleName = name;
  }
  void SetToolTip(std::string_view c, const std::string& tip) override { (*this)[c].toolTip = tip; }
  void SetChecked(std::string_view c, bool checked) override { (*this)[c].checked = checked; }
  void SetText(std::string_view c, const std::string& text) override { (*this)[c].text = text; }
  std::string Text(std::string_view c) const override { return At(c).text.value_or(""); }
  void SetItems(std::string_view c, const std::vector<std::string>& items, int current) override {
    (*this)[c].items = items;
    (*this)[c].current = current;
  }
  void SetCurrent(std::string_view c, int index) override { (*this)[c].current = index; }
  void SetPicture(std::string_view c, plot::Drawing drawing) override {
    (*this)[c].picture =
        drawing ? drawing(plot::kSavedSize, plot::LightPalette()) : plot::Picture{};
  }
  void Focus(std::string_view c) override { focused.emplace_back(c); }
  void ShowMessage(core::MessageKind kind, const std::string& caption,
                   const std::string& text) override {
    messages.push_back({kind, caption, text});
  }
  void Ask(const core::Question& question, std::function<void(int button)> answered) override {
    questions.push_back(question);
    int button = question.escape;
    if (!answers.empty()) {
      button = answers.front();
      answers.pop_front();
    }
    if (answered) answered(button);
  }
  char DecimalSeparator() const override { return separator; }

  // Shown and enabled, as far as the form has said.
  bool Usable(std::string_view c) const {
    return At(c).visible.value_or(true) && At(c).enabled.value_or(true);
  }

  char separator = '.';
  std::vector<Message> messages;
  std::vector<core::Question> questions;
  std::deque<int> answers;  // the buttons the next questions are answered with
  std::vector<std::string> focused;

 private:
  std::map<std::string, State> controls_;
};

}  // namespace testsupport
