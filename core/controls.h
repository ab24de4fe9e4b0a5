// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The main window's named controls, declared once: each kind has its own
// type, so that asking an edit whether it is checked does not compile, and
// each control has its designer name, which is also the widget's objectName
// on the desktop and the element's id in the page. The form model, the
// views, the tests and the benchmarks take the names from here and from
// nowhere else.

namespace core {

// A control of one kind, by its place in that kind's table.
template <class Kind>
struct ControlId {
  std::uint8_t index;
  friend constexpr bool operator==(ControlId, ControlId) = default;
  friend constexpr auto operator<=>(ControlId, ControlId) = default;
};

struct EditKind {};
struct CheckBoxKind {};
struct RadioGroupKind {};
struct LabelKind {};
struct ButtonKind {};
struct PaneKind {};
using Edit = ControlId<EditKind>;
using CheckBox = ControlId<CheckBoxKind>;
using RadioGroup = ControlId<RadioGroupKind>;
using Label = ControlId<LabelKind>;
using Button = ControlId<ButtonKind>;
using Pane = ControlId<PaneKind>;  // the page control, its tab sheets and the panel

// In designer order, so that EditN sits at N - 1 (and so on for each kind).
inline constexpr std::array<std::string_view, 15> kEdits{
    "Edit1", "Edit2",  "Edit3",  "Edit4",  "Edit5",  "Edit6",  "Edit7", "Edit8",
    "Edit9", "Edit10", "Edit11", "Edit12", "Edit13", "Edit14", "Edit15"};
inline constexpr std::array<std::string_view, 2> kCheckBoxes{"CheckBox1", "CheckBox2"};
inline constexpr std::array<std::string_view, 3> kRadioGroups{"RadioGroup1", "RadioGroup2",
                                                              "RadioGroup3"};
inline constexpr std::array<std::string_view, 15> kLabels{
    "Label1", "Label2",  "Label3",  "Label4",  "Label5",  "Label6",  "Label7", "Label8",
    "Label9", "Label10", "Label11", "Label12", "Label13", "Label14", "Label15"};
inline constexpr std::array<std::string_view, 5> kButtons{"Button1", "Button2", "Button3",
                                                          "Button4", "Button5"};
inline constexpr std::array<std::string_view, 4> kPanes{"PageControl1", "TabSheet1", "TabSheet2",
                                                        "Panel1"};

constexpr std::string_view Name(Edit c) { return kEdits[c.index]; }
constexpr std::string_view Name(CheckBox c) { return kCheckBoxes[c.index]; }
constexpr std::string_view Name(RadioGroup c) { return kRadioGroups[c.index]; }
constexpr std::string_view Name(Label c) { return kLabels[c.index]; }
constexpr std::string_view Name(Button c) { return kButtons[c.index]; }
constexpr std::string_view Name(Pane c) { return kPanes[c.index]; }

// Every control of the kind, in table order, for the windows and tests that
// go over all of them.
template <class Id, std::size_t N>
constexpr std::array<Id, N> AllOf(const std::array<std::string_view, N>&) {
  std::array<Id, N> all{};
  for (std::size_t i = 0; i < N; ++i) all[i] = Id{static_cast<std::uint8_t>(i)};
  return all;
}
inline constexpr auto kAllEdits = AllOf<Edit>(kEdits);
inline constexpr auto kAllCheckBoxes = AllOf<CheckBox>(kCheckBoxes);
inline constexpr auto kAllRadioGroups = AllOf<RadioGroup>(kRadioGroups);
inline constexpr auto kAllLabels = AllOf<Label>(kLabels);
inline constexpr auto kAllButtons = AllOf<Button>(kButtons);
inline constexpr auto kAllPanes = AllOf<Pane>(kPanes);

// Any named control, for what every kind has: a name, a visibility, an
// enabled state.
enum class ControlKind : std::uint8_t { Edits, CheckBoxes, RadioGroups, Labels, Buttons, Panes };

struct AnyControl {
  ControlKind kind = ControlKind::Edits;
  std::uint8_t index = 0;
  constexpr AnyControl() = default;
  constexpr AnyControl(Edit c) : kind(ControlKind::Edits), index(c.index) {}
  constexpr AnyControl(CheckBox c) : kind(ControlKind::CheckBoxes), index(c.index) {}
  constexpr AnyControl(RadioGroup c) : kind(ControlKind::RadioGroups), index(c.index) {}
  constexpr AnyControl(Label c) : kind(ControlKind::Labels), index(c.index) {}
  constexpr AnyControl(Button c) : kind(ControlKind::Buttons), index(c.index) {}
  constexpr AnyControl(Pane c) : kind(ControlKind::Panes), index(c.index) {}
  friend constexpr bool operator==(AnyControl, AnyControl) = default;
  friend constexpr auto operator<=>(AnyControl, AnyControl) = default;
};

constexpr std::string_view Name(AnyControl c) {
  switch (c.kind) {
    case ControlKind::Edits:
      return kEdits[c.index];
    case ControlKind::CheckBoxes:
      return kCheckBoxes[c.index];
    case ControlKind::RadioGroups:
      return kRadioGroups[c.index];
    case ControlKind::Labels:
      return kLabels[c.index];
    case ControlKind::Buttons:
      return kButtons[c.index];
    case ControlKind::Panes:
      return kPanes[c.index];
  }
  return {};
}

// Every named control of the main window, kind by kind.
inline constexpr std::size_t kControlCount = kEdits.size() + kCheckBoxes.size() +
                                             kRadioGroups.size() + kLabels.size() +
                                             kButtons.size() + kPanes.size();
constexpr std::array<AnyControl, kControlCount> AllControls() {
  std::array<AnyControl, kControlCount> all{};
  std::size_t i = 0;
  for (const Edit c : kAllEdits) all[i++] = c;
  for (const CheckBox c : kAllCheckBoxes) all[i++] = c;
  for (const RadioGroup c : kAllRadioGroups) all[i++] = c;
  for (const Label c : kAllLabels) all[i++] = c;
  for (const Button c : kAllButtons) all[i++] = c;
  for (const Pane c : kAllPanes) all[i++] = c;
  return all;
}
inline constexpr auto kAllControls = AllControls();

// The control's place in kAllControls.
constexpr std::size_t PlaceOf(AnyControl c) {
  constexpr std::array<std::size_t, 6> kFirst{
      0,
      kEdits.size(),
      kEdits.size() + kCheckBoxes.size(),
      kEdits.size() + kCheckBoxes.size() + kRadioGroups.size(),
      kEdits.size() + kCheckBoxes.size() + kRadioGroups.size() + kLabels.size(),
      kEdits.size() + kCheckBoxes.size() + kRadioGroups.size() + kLabels.size() + kButtons.size()};
  return kFirst[static_cast<std::size_t>(c.kind)] + c.index;
}

// The control of that designer name, if the main window has one.
constexpr std::optional<AnyControl> FindControl(std::string_view name) {
  for (const AnyControl c : kAllControls) {
    if (Name(c) == name) return c;
  }
  return std::nullopt;
}

// The controls by their designer names. `Control::Edit9` is the power field,
// and only an edit.
namespace Control {
inline constexpr Edit Edit1{0};
inline constexpr Edit Edit2{1};
inline constexpr Edit Edit3{2};
inline constexpr Edit Edit4{3};
inline constexpr Edit Edit5{4};
inline constexpr Edit Edit6{5};
inline constexpr Edit Edit7{6};
inline constexpr Edit Edit8{7};
inline constexpr Edit Edit9{8};
inline constexpr Edit Edit10{9};
inline constexpr Edit Edit11{10};
inline constexpr Edit Edit12{11};
inline constexpr Edit Edit13{12};
inline constexpr Edit Edit14{13};
inline constexpr Edit Edit15{14};
inline constexpr CheckBox CheckBox1{0};
inline constexpr CheckBox CheckBox2{1};
inline constexpr RadioGroup RadioGroup1{0};
inline constexpr RadioGroup RadioGroup2{1};
inline constexpr RadioGroup RadioGroup3{2};
inline constexpr Label Label1{0};
inline constexpr Label Label2{1};
inline constexpr Label Label3{2};
inline constexpr Label Label4{3};
inline constexpr Label Label5{4};
inline constexpr Label Label6{5};
inline constexpr Label Label7{6};
inline constexpr Label Label8{7};
inline constexpr Label Label9{8};
inline constexpr Label Label10{9};
inline constexpr Label Label11{10};
inline constexpr Label Label12{11};
inline constexpr Label Label13{12};
inline constexpr Label Label14{13};
inline constexpr Label Label15{14};
inline constexpr Button Button1{0};
inline constexpr Button Button2{1};
inline constexpr Button Button3{2};
inline constexpr Button Button4{3};
inline constexpr Button Button5{4};
inline constexpr Pane PageControl1{0};
inline constexpr Pane TabSheet1{1};
inline constexpr Pane TabSheet2{2};
inline constexpr Pane Panel1{3};
}  // namespace Control

// The output fields, in the order in which the window empties them.
inline constexpr std::array<Edit, 5> kOutputs{Control::Edit7, Control::Edit8, Control::Edit9,
                                              Control::Edit10, Control::Edit15};

// Each constant names the control its designer name says.
static_assert(Name(Control::Edit9) == "Edit9" && Name(Control::Edit15) == "Edit15");
static_assert(Name(Control::CheckBox2) == "CheckBox2" &&
              Name(Control::RadioGroup3) == "RadioGroup3");
static_assert(Name(Control::Label15) == "Label15" && Name(Control::Button5) == "Button5" &&
              Name(Control::Panel1) == "Panel1");
static_assert(PlaceOf(Control::Panel1) == kControlCount - 1 &&
              kAllControls[PlaceOf(Control::Label3)] == AnyControl(Control::Label3));
static_assert(FindControl("TabSheet2") == AnyControl(Control::TabSheet2) && !FindControl("Edit16"));

}  // namespace core
