// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/calculator.h"
#include "core/controls.h"
#include "core/view.h"
#include "effect/effect.h"

// The main window's behaviour, written once for every view: which controls
// the chosen case shows, hides, enables, relabels and empties, the kind of
// dispersion, "&Beregn" and "&Gem", and the texts of the boxes they raise.
// A view (the desktop's window, the page, a test's fake) only draws: it
// reports the user's events to the form and applies the form's calls to its
// controls, found by their designer names (core/controls.h).

namespace core {

// The application's title, the caption of its message boxes.
inline constexpr char kApplicationTitle[] = "Vimra2";

// The error box's text for a message: the message with "." appended when it
// is not empty and its last character comes after "." in character order.
std::string ErrorBoxText(std::string_view message);

// The error box's text for an exception. The program's own errors keep a NUL
// of the quoted input, shown as the mark U+2400; what() would end at it.
std::string ErrorBoxText(const std::exception& error);

// Button1's caption for each kind of dispersion; the designed start caption
// (two blanks before "sd") differs from the first by a blank and stays until
// the first click.
inline constexpr std::array<std::string_view, 3> kDispersionCaptions = {
    "St.afvigelse sd", "Varians     v", "St.error   se"};

// The same-size box's caption with two groups; with one group it is empty
// and the box reads through the label beside it.
inline constexpr std::string_view kSameSizeCaption = "Samme antal i de to grupper";

// What Edit3 and Edit4 hold, as screen readers say it.
std::string DispersionAccessibleName(std::int32_t dispersionMode, char group);

// What the main window does beyond its own controls, which its view (a
// core::View) draws: the other windows it feeds.
class MainWindowLinks {
 public:
  virtual ~MainWindowLinks() = default;
  // Appends the lines to the result log and shows it.
  virtual void AppendToLog(const std::vector<std::string>& lines) = 0;
  // The details of the last computation (MainForm::Details) have changed.
  virtual void DetailsChanged() = 0;
};

// One event of the user, after the view has changed: a click of Button1,
// Button3 or Button4 (value unused), a change of CheckBox1 or CheckBox2
// (value: checked), the selection of another item of a radio group (value:
// its index) or a switch of PageControl1 (value: the tab now active).
struct FormEvent {
  AnyControl control;
  int value = 0;
};

class MainForm final {
 public:
  // The window as designed, with the start values of the record: Nr 1,
  // standard deviations, the first tab active. Tells the view every property
  // the rules govern, which it already shows as designed. The view draws the
  // window's controls, found by their designer names (core/controls.h); the
  // links reach the other windows.
  MainForm(View& view, MainWindowLinks& links);
  MainForm(const MainForm&) = delete;
  MainForm& operator=(const MainForm&) = delete;

  // Runs the handler of the event; an event that changes nothing (the item
  // that is already selected, a box set to the state it has) runs none.
  void Handle(const FormEvent& event);

  void Button1Click();  // the next kind of dispersion
  void Button3Click();  // "&Beregn"; a failure ends in an error box
  void Button4Click();  // "&Gem"
  void CheckBoxClick(CheckBox box, bool checked);
  void RadioGroupClick(RadioGroup group, int itemIndex);
  void PageControl1Change(int tabIndex);
  // Empties the outputs, in the window's order, and the details; the record
  // stays, so that "&Gem" still logs the last result.
  void ClearOutputs();

  const CalcRecord& Record() const { return record_; }
  // What the last successful computation used; none before the first, after
  // a failure and after the outputs were emptied.
  const std::optional<effect::Inputs>& Details() const { return details_; }
  // The log number of that computation: the one "&Gem" first logged it
  // under, or the one the next "&Gem" gives it.
  std::int32_t DetailsNumber() const { return detailsLoggedAs_.value_or(record_.Nr); }
  bool Checked(CheckBox box) const { return checked_[box.index]; }
  int ItemIndex(RadioGroup group) const { return items_[group.index]; }
  int TabIndex() const { return tab_; }

 private:
  class Reading;
  struct Properties {
    std::array<std::optional<bool>, kControlCount> visible;
    std::array<std::optional<bool>, kControlCount> enabled;
    std::array<std::optional<std::string>, kControlCount> caption;
    std::array<std::optional<std::string>, kControlCount> accessibleName;
    std::array<std::optional<bool>, kCheckBoxes.size()> checked;
  };
  // What the rules say for the current choices; unset where they say nothing.
  Properties Ruled() const;
  // Tells the view what differs from what it was last told.
  void Apply();

  View& view_;
  MainWindowLinks& links_;
  CalcRecord record_;
  std::optional<effect::Inputs> details_;
  std::optional<std::int32_t> detailsLoggedAs_;  // where "&Gem" first logged details_
  // The user's choices.
  int tab_ = 0;
  std::array<bool, kCheckBoxes.size()> checked_{true, true};
  std::array<int, kRadioGroups.size()> items_{0, 0, 0};
  // Power and significance show what the box changed last gave them; at
  // start both boxes are checked and they are hidden.
  bool powerShown_ = false;
  // Button1 keeps its designed caption until the first click.
  bool dispersionChosen_ = false;
  Properties told_;
};

}  // namespace core
