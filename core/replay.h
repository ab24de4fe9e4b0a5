// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/controls.h"
#include "core/mainform.h"

// A replay of user actions on the form model, for the tests that hold every
// view to the same behaviour: the model on a view that only remembers gives
// the reference, and each view (the desktop's window, the page) replays the
// same actions and compares its controls with it after each one.

namespace core {

// A view that only remembers: each property as the form or the user last
// set it, unset while it is as designed; the boxes shown and the log lines.
class RecordingView final : public FormView {
 public:
  struct State {
    std::optional<bool> visible;
    std::optional<bool> enabled;
    std::optional<bool> checked;
    std::optional<int> itemIndex;
    std::optional<std::string> caption;
    std::optional<std::string> accessibleName;
    std::optional<std::string> text;
  };

  State& operator[](AnyControl c) { return controls_[PlaceOf(c)]; }
  const State& operator[](AnyControl c) const { return controls_[PlaceOf(c)]; }

  void SetVisible(AnyControl c, bool visible) override { (*this)[c].visible = visible; }
  void SetEnabled(AnyControl c, bool enabled) override { (*this)[c].enabled = enabled; }
  void SetCaption(AnyControl c, const std::string& caption) override {
    (*this)[c].caption = caption;
  }
  void SetAccessibleName(AnyControl c, const std::string& name) override {
    (*this)[c].accessibleName = name;
  }
  void SetChecked(CheckBox box, bool checked) override { (*this)[box].checked = checked; }
  void SetText(Edit edit, const std::string& text) override { (*this)[edit].text = text; }
  std::string Text(Edit edit) const override { return (*this)[edit].text.value_or(""); }
  char DecimalSeparator() const override { return '.'; }
  void ShowMessage(MessageKind kind, const std::string& caption, const std::string& text) override {
    messages.push_back({kind, caption, text});
  }
  void FocusField(Edit edit) override { focused.push_back(edit); }
  void AppendToLog(const std::vector<std::string>& lines) override {
    log.insert(log.end(), lines.begin(), lines.end());
  }
  void DetailsChanged() override { ++detailsChanges; }

  // Shown and enabled, as far as the form has said (the designed state
  // shows and enables every control it does not govern).
  bool Usable(AnyControl c) const;

  struct Message {
    MessageKind kind;
    std::string caption;
    std::string text;
  };
  std::vector<Message> messages;
  std::vector<std::string> log;
  std::vector<Edit> focused;  // the fields focused after an error box
  int detailsChanges = 0;

 private:
  std::array<State, kControlCount> controls_{};
};

// One thing the user does: types a text into an edit, clicks Button1,
// Button3 or Button4, clicks a box, selects an item of a radio group or
// switches to a tab of PageControl1 (value: the item or tab).
struct UserAction {
  enum class Kind : std::uint8_t { Type, Click, Toggle, Select, Tab };
  Kind kind = Kind::Click;
  AnyControl control;
  int value = 0;
  std::string text;
};

// Does it on the view, as the view's own controls would change, and reports
// it to the form as the view's adapter does.
void Perform(const UserAction& action, RecordingView& view, MainForm& form);

struct ReplayStep {
  UserAction action;
  std::array<RecordingView::State, kControlCount> controls;  // after the action
  std::vector<RecordingView::Message> messages;              // that the action raised
  std::vector<std::string> logLines;                         // that it appended
};

// The replay: first the edge cases of the input modes, then `randomActions`
// actions drawn from the seed, each one that the user could take in the
// state reached (a control shown and enabled, on the active tab).
std::vector<ReplayStep> Replay(std::uint32_t seed, std::size_t randomActions);

// The replay as JSON, for the views' tests: a list of steps, each with its
// action ({"kind", "control", "value", "text"}), "controls" (per designer
// name, each property that is no longer as designed), "messages" and "log".
std::string ReplayJson(std::uint32_t seed, std::size_t randomActions);

}  // namespace core
