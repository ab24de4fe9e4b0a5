// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/mainform.h"

#include <cstdint>
#include <utility>

#include "core/resultlog.h"
#include "platform/exceptions.h"

namespace core {

using namespace Control;

std::string ErrorBoxText(std::string_view message) {
  std::string text(message);
  // Compared as unsigned, so that the last byte of a letter beyond ASCII
  // comes after ".", as the letter does.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  return text;
}

std::string ErrorBoxText(const std::exception& error) {
  const auto* own = dynamic_cast<const rtl::Exception*>(&error);
  if (!own) return ErrorBoxText(error.what());
  std::string message;
  for (const char c : own->Message()) {
    if (c == '\0') {
      message += "\xE2\x90\x80";  // U+2400 SYMBOL FOR NULL
    } else {
      message += c;
    }
  }
  return ErrorBoxText(message);
}

std::string DispersionAccessibleName(std::int32_t dispersionMode, char group) {
  static constexpr std::array<std::string_view, 3> kKinds = {"Standardafvigelse", "Varians",
                                                             "Standard error"};
  return std::string(kKinds[static_cast<std::size_t>(dispersionMode)]) + " gruppe " + group;
}

// The form as the computation reads it: the choices from the form's own
// state, the texts from the view.
class MainForm::Reading final : public Controls {
 public:
  explicit Reading(MainForm& form) : form_(form) {}
  int ActivePage() const override { return form_.tab_; }
  std::string Text(Edit edit) const override { return form_.view_.Text(Name(edit)); }
  void SetText(Edit edit, const std::string& text) override {
    form_.view_.SetText(Name(edit), text);
  }
  bool Checked(CheckBox box) const override { return form_.Checked(box); }
  int ItemIndex(RadioGroup group) const override { return form_.ItemIndex(group); }
  char DecimalSeparator() const override { return form_.view_.DecimalSeparator(); }

 private:
  MainForm& form_;
};

MainForm::MainForm(View& view, MainWindowLinks& links) : view_(view), links_(links) {
  record_.Nr = 1;
  record_.DispersionMode = kStandardDeviation;
  tab_ = 0;
  Apply();
}

MainForm::Properties MainForm::Ruled() const {
  Properties p;
  const auto show = [&p](AnyControl c, bool visible) { p.visible[PlaceOf(c)] = visible; };

  // "Basis data": sizes are asked for when the box is unchecked; group B
  // only with two groups.
  const bool twoGroups = items_[RadioGroup2.index] == 0;
  const bool sizes = !checked_[CheckBox1.index];
  for (const AnyControl c : {AnyControl(Label6), AnyControl(Edit5), AnyControl(RadioGroup1)}) {
    show(c, sizes);
  }
  show(Edit2, twoGroups);
  show(Edit4, twoGroups);
  show(Edit6, twoGroups && sizes);
  p.enabled[PlaceOf(Edit4)] = twoGroups;
  p.caption[PlaceOf(CheckBox1)] = std::string(twoGroups ? kSameSizeCaption : "");
  p.checked[CheckBox1.index] = checked_[CheckBox1.index];

  // "t-value": one group is always given by its degrees of freedom, two
  // groups by them or by their sizes.
  const bool tTwoGroups = items_[RadioGroup3.index] == 0;
  const bool degreesOfFreedom = !tTwoGroups || checked_[CheckBox2.index];
  show(Label12, degreesOfFreedom);
  show(Edit12, degreesOfFreedom);
  for (const AnyControl c : {AnyControl(Label13), AnyControl(Edit13), AnyControl(Edit14)}) {
    show(c, !degreesOfFreedom);
  }
  p.caption[PlaceOf(CheckBox2)] = std::string(tTwoGroups ? kSameSizeCaption : "");
  p.checked[CheckBox2.index] = checked_[CheckBox2.index];

  // The panel below both tabs: no pooled sd from a t value; power and
  // significance as the box changed last left them.
  show(Label7, tab_ == 0);
  show(Edit7, tab_ == 0);
  for (const AnyControl c :
       {AnyControl(Label9), AnyControl(Edit9), AnyControl(Label15), AnyControl(Edit15)}) {
    show(c, powerShown_);
  }

  if (dispersionChosen_) {
    p.caption[PlaceOf(Button1)] =
        std::string(kDispersionCaptions[static_cast<std::size_t>(record_.DispersionMode)]);
  }
  p.accessibleName[PlaceOf(Edit3)] = DispersionAccessibleName(record_.DispersionMode, 'A');
  p.accessibleName[PlaceOf(Edit4)] = DispersionAccessibleName(record_.DispersionMode, 'B');
  return p;
}

void MainForm::Apply() {
  Properties p = Ruled();
  for (const CheckBox box : kAllCheckBoxes) {
    if (p.checked[box.index] && p.checked[box.index] != told_.checked[box.index]) {
      view_.SetChecked(Name(box), *p.checked[box.index]);
      told_.checked[box.index] = p.checked[box.index];
    }
  }
  for (const AnyControl c : kAllControls) {
    const std::size_t i = PlaceOf(c);
    if (p.visible[i] && p.visible[i] != told_.visible[i]) view_.SetVisible(Name(c), *p.visible[i]);
    if (p.enabled[i] && p.enabled[i] != told_.enabled[i]) view_.SetEnabled(Name(c), *p.enabled[i]);
    if (p.caption[i] && p.caption[i] != told_.caption[i]) view_.SetCaption(Name(c), *p.caption[i]);
    if (p.accessibleName[i] && p.accessibleName[i] != told_.accessibleName[i]) {
      view_.SetAccessibleName(Name(c), *p.accessibleName[i]);
    }
  }
  told_ = std::move(p);
}

void MainForm::Handle(const FormEvent& event) {
  const AnyControl c = event.control;
  switch (c.kind) {
    case ControlKind::Buttons:
      if (c == AnyControl(Button1)) Button1Click();
      if (c == AnyControl(Button3)) Button3Click();
      if (c == AnyControl(Button4)) Button4Click();
      return;
    case ControlKind::CheckBoxes:
      CheckBoxClick(CheckBox{c.index}, event.value != 0);
      return;
    case ControlKind::RadioGroups:
      RadioGroupClick(RadioGroup{c.index}, event.value);
      return;
    case ControlKind::Panes:
      if (c == AnyControl(PageControl1)) PageControl1Change(event.value);
      return;
    case ControlKind::Edits:
    case ControlKind::Labels:
      return;
  }
}

void MainForm::Button1Click() {
  record_.DispersionMode = record_.DispersionMode + 1;
  if (record_.DispersionMode == 3) record_.DispersionMode = kStandardDeviation;
  dispersionChosen_ = true;
  // Standard errors need the group sizes: the box is unchecked, with what
  // unchecking it brings. Leaving standard errors does not check it again.
  if (record_.DispersionMode == kStandardError && checked_[CheckBox1.index]) {
    checked_[CheckBox1.index] = false;
    powerShown_ = true;
    Apply();
    ClearOutputs();
    return;
  }
  Apply();
}

void MainForm::CheckBoxClick(CheckBox box, bool checked) {
  // The view already shows the user's change.
  told_.checked[box.index] = checked;
  if (checked == checked_[box.index]) return;
  checked_[box.index] = checked;
  // With standard errors CheckBox1 cannot be checked.
  if (box == CheckBox1 && record_.DispersionMode == kStandardError) checked_[box.index] = false;
  powerShown_ = !checked_[box.index];
  Apply();
  ClearOutputs();
}

void MainForm::RadioGroupClick(RadioGroup group, int itemIndex) {
  if (items_[group.index] == itemIndex) return;
  items_[group.index] = itemIndex;
  if (group == RadioGroup1) return;  // read at the next "&Beregn"
  if (group == RadioGroup2) {
    // A group B dispersion of 0 tells the computation that there is one
    // group; the hidden zero in Edit4 does that. Back on two groups, what
    // the user had typed for group B is gone.
    const std::string groupB = itemIndex == 1 ? "0" : "";
    view_.SetText(Name(Edit2), groupB);
    view_.SetText(Name(Edit4), groupB);
  }
  Apply();
  ClearOutputs();
}

void MainForm::PageControl1Change(int tabIndex) {
  if (tab_ == tabIndex) return;
  tab_ = tabIndex;
  Apply();
  ClearOutputs();
}

void MainForm::ClearOutputs() {
  for (const Edit output : kOutputs) view_.SetText(Name(output), {});
  details_.reset();
  detailsLoggedAs_.reset();
  links_.DetailsChanged();
}

void MainForm::Button3Click() {
  std::optional<std::string> failure;
  std::optional<Edit> field;
  detailsLoggedAs_.reset();
  try {
    Reading reading(*this);
    core::Button3Click(reading, record_, details_);
  } catch (const std::exception& error) {
    failure = ErrorBoxText(error);
    field = FieldOf(error);
  } catch (...) {
    failure = std::string();  // nothing to tell
  }
  // The details follow every computation, a failed one too.
  links_.DetailsChanged();
  if (failure) view_.ShowMessage(MessageKind::Error, kApplicationTitle, *failure);
  if (field) view_.Focus(Name(*field));
}

void MainForm::Button4Click() {
  const std::vector<std::string> lines = LinesToAppend(record_);
  if (lines.empty()) {
    // Not an error of this click, so a warning rather than the error box.
    view_.ShowMessage(MessageKind::Warning, kApplicationTitle, kNothingToSave);
    return;
  }
  links_.AppendToLog(lines);
  if (details_ && !detailsLoggedAs_) detailsLoggedAs_ = record_.Nr;
  // Wraps around rather than overflowing, were anyone to log 2^31 lines.
  record_.Nr = static_cast<std::int32_t>(static_cast<std::uint32_t>(record_.Nr) + 1u);
}

}  // namespace core
