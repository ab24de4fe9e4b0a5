// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "core/controls.h"
#include "effect/effect.h"

// The computation behind "&Beregn": reads the input fields of the active tab,
// computes, writes the output fields and keeps the inputs and results of that
// one computation in the calculation record. It sees the window only through
// `Controls`, so it runs the same against the real window and a test fixture.
//
// Failures leave the computation at the faulting step as exceptions
// (rtl::EConvertError, rtl::EMathError and its kinds, or rtl::Exception for
// the calculator's own refusals, with a Danish message). The outputs written
// before stay, as they belong to the current inputs; every other output is
// emptied, so that nothing on screen is left from an earlier computation, and
// the record is marked as failed. A square root of a negative number is not a
// failure: it is reported through the report hook and the computation goes
// on with a NaN.

namespace core {

// The window as the computation sees it.
class Controls {
 public:
  virtual ~Controls() = default;
  virtual int ActivePage() const = 0;             // PageControl1's active tab (kBasisDataPage …)
  virtual std::string Text(Edit edit) const = 0;  // UTF-8
  virtual void SetText(Edit edit, const std::string& text) = 0;
  virtual bool Checked(CheckBox checkBox) const = 0;
  virtual int ItemIndex(RadioGroup radioGroup) const = 0;
  virtual char DecimalSeparator() const = 0;  // the user's regional one
};

// PageControl1's tabs, by index: a third tab adds an index, not a new question.
enum Page : int {
  kBasisDataPage = 0,  // "Basis data": the summary of one or two groups
  kTValuePage = 1,     // a published t value
};

// What Edit3 and Edit4 hold.
enum DispersionKind : std::int32_t {
  kStandardDeviation = 0,
  kVariance = 1,
  kStandardError = 2,
};

// The state of the last computation, formatted by the result log.
struct CalcRecord {
  std::int32_t Nr = 1;
  std::int32_t nA = 0;
  std::int32_t nB = 0;
  std::int32_t df = 0;
  double mA = 0;
  double mB = 0;
  double sdA = 0;
  double sdB = 0;
  double sd = 0;
  double Cd = 0;
  double signif = 0;
  std::int32_t DispersionMode = kStandardDeviation;
  // The last computation ran on the first tab with CheckBox1 checked: its
  // sizes 2 and 2 were taken for granted, not entered, so the significance
  // that rests on them is no result to keep.
  bool SizesAssumed = false;
  // The last computation ended with a message: the fields above are partly
  // its own and partly an earlier computation's, and belong to no result.
  bool Failed = false;
  // Which values of the result line the last computation gave; the others
  // are blanks the width of their column. A t value brings no means, no
  // dispersions and no pooled sd; sizes count only when they were entered
  // (or follow from a one-group t value's degrees of freedom). Before any
  // computation the sizes are blank, as the box checked at start leaves them.
  bool SummaryGiven = true;  // mA, mB, sdA, sdB and sd
  bool SizeAGiven = false;   // nA
  bool SizeBGiven = false;   // nB
};

// The calculator's own refusals of inputs that would give no meaningful
// result, thrown as rtl::Exception before any output is written.
inline constexpr std::string_view kTooFewObservations = "Antal observationer skal være mindst 1";
inline constexpr std::string_view kTooFewDegreesOfFreedom =
    "Antallet af frihedsgrader skal være mindst 1";
inline constexpr std::string_view kTooManyDegreesOfFreedom =
    "Antallet af frihedsgrader må højst være 2147483647";
inline constexpr std::string_view kNegativeDispersion = "Spredningen kan ikke være negativ";

// The input field whose text a failure came from: a text that is not a
// number, or a size, degrees of freedom or dispersion that is refused. The
// failure is thrown as the exception it is (its message and type unchanged),
// with this mark beside it, so that the window can put the focus there.
class FromField {
 public:
  explicit FromField(Edit field) : field_(field) {}
  virtual ~FromField() = default;
  Edit Field() const { return field_; }

 private:
  Edit field_;
};

// The field of a failure that came from one; none for the others.
std::optional<Edit> FieldOf(const std::exception& error);

// The click handler of "&Beregn", also handing over what the computation
// used, for the figures of the details window: set when it succeeds, reset
// when it fails.
void Button3Click(Controls& window, CalcRecord& record, std::optional<effect::Inputs>& details);

}  // namespace core
