// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The main window's controls that the calculator and the windows speak of,
// declared once: each kind has its own type, so that asking an edit whether
// it is checked does not compile, and each control has its designer name and
// its role. The windows, the tests and the benchmarks look names up here.

namespace core {

// What a control means to the calculation.
enum class Role : std::uint8_t {
  // "Basis data"
  MeanA,
  MeanB,
  DispersionA,
  DispersionB,
  SizeA,
  SizeB,
  SameSize,    // CheckBox1: sizes taken as equal, not entered
  Principle,   // RadioGroup1: 0 Student, 1 Gauss
  GroupCount,  // RadioGroup2: 0 two groups, 1 one group
  // outputs, in the bottom panel
  PooledSd,
  CohensD,
  Power,
  EffectSizeR,
  Significance,
  // "t-value"
  TValue,
  DegreesOfFreedom,
  FirstSize,
  SecondSize,
  TSameSize,    // CheckBox2
  TGroupCount,  // RadioGroup3: 0 two groups, 1 one group
};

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
using Edit = ControlId<EditKind>;
using CheckBox = ControlId<CheckBoxKind>;
using RadioGroup = ControlId<RadioGroupKind>;

struct ControlInfo {
  std::string_view name;  // the designer name, also the widget's objectName
  Role role;
};

// In designer order, so that EditN sits at N - 1.
inline constexpr std::array<ControlInfo, 15> kEdits{{
    {"Edit1", Role::MeanA},
    {"Edit2", Role::MeanB},
    {"Edit3", Role::DispersionA},
    {"Edit4", Role::DispersionB},
    {"Edit5", Role::SizeA},
    {"Edit6", Role::SizeB},
    {"Edit7", Role::PooledSd},
    {"Edit8", Role::CohensD},
    {"Edit9", Role::Power},
    {"Edit10", Role::EffectSizeR},
    {"Edit11", Role::TValue},
    {"Edit12", Role::DegreesOfFreedom},
    {"Edit13", Role::FirstSize},
    {"Edit14", Role::SecondSize},
    {"Edit15", Role::Significance},
}};

inline constexpr std::array<ControlInfo, 2> kCheckBoxes{{
    {"CheckBox1", Role::SameSize},
    {"CheckBox2", Role::TSameSize},
}};

inline constexpr std::array<ControlInfo, 3> kRadioGroups{{
    {"RadioGroup1", Role::Principle},
    {"RadioGroup2", Role::GroupCount},
    {"RadioGroup3", Role::TGroupCount},
}};

constexpr const ControlInfo& Info(Edit c) { return kEdits[c.index]; }
constexpr const ControlInfo& Info(CheckBox c) { return kCheckBoxes[c.index]; }
constexpr const ControlInfo& Info(RadioGroup c) { return kRadioGroups[c.index]; }
constexpr std::string_view Name(Edit c) { return Info(c).name; }
constexpr std::string_view Name(CheckBox c) { return Info(c).name; }
constexpr std::string_view Name(RadioGroup c) { return Info(c).name; }
constexpr Role RoleOf(Edit c) { return Info(c).role; }

// The control of a kind that has the role; none when no control of that kind has it.
template <class Id, std::size_t N>
constexpr std::optional<Id> FindByRole(const std::array<ControlInfo, N>& table, Role role) {
  for (std::size_t i = 0; i < N; ++i) {
    if (table[i].role == role) return Id{static_cast<std::uint8_t>(i)};
  }
  return std::nullopt;
}

constexpr std::optional<Edit> EditFor(Role role) { return FindByRole<Edit>(kEdits, role); }

// Every control of the kind, in table order, for the windows and tests that
// go over all of them.
template <class Id, std::size_t N>
constexpr std::array<Id, N> AllOf(const std::array<ControlInfo, N>&) {
  std::array<Id, N> all{};
  for (std::size_t i = 0; i < N; ++i) all[i] = Id{static_cast<std::uint8_t>(i)};
  return all;
}
inline constexpr auto kAllEdits = AllOf<Edit>(kEdits);
inline constexpr auto kAllCheckBoxes = AllOf<CheckBox>(kCheckBoxes);
inline constexpr auto kAllRadioGroups = AllOf<RadioGroup>(kRadioGroups);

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
}  // namespace Control

// The output fields, in the order in which the window empties them.
inline constexpr std::array<Edit, 5> kOutputs{Control::Edit7, Control::Edit8, Control::Edit9,
                                              Control::Edit10, Control::Edit15};

// Each constant names the control its designer name says.
static_assert(Name(Control::Edit9) == "Edit9" && RoleOf(Control::Edit9) == Role::Power);
static_assert(Name(Control::Edit15) == "Edit15" && RoleOf(Control::Edit15) == Role::Significance);
static_assert(Name(Control::CheckBox2) == "CheckBox2" &&
              Name(Control::RadioGroup3) == "RadioGroup3");
static_assert(*EditFor(Role::EffectSizeR) == Control::Edit10);

}  // namespace core
