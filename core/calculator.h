// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/controls.h"

// The computation behind "&Beregn": reads the input fields of the active tab,
// computes, writes the output fields and keeps the first tab's inputs and
// results in the calculation record. It sees the window only through
// `Controls`, so it runs the same against the real window and a test fixture.
//
// Failures leave the computation at the faulting step as exceptions
// (rtl::EConvertError, rtl::EMathError and its kinds, or rtl::Exception for
// the calculator's own refusals, with a Danish message); what was written
// before stays. A square root of a negative number is reported through the
// report hook and the computation goes on with a NaN.

namespace core {

// The window as the computation sees it.
class Controls {
 public:
  virtual ~Controls() = default;
  virtual bool FirstPageActive() const = 0;       // "Basis data" is the active tab
  virtual std::string Text(Edit edit) const = 0;  // UTF-8
  virtual void SetText(Edit edit, const std::string& text) = 0;
  virtual bool Checked(CheckBox checkBox) const = 0;
  virtual int ItemIndex(RadioGroup radioGroup) const = 0;
  virtual char DecimalSeparator() const = 0;  // the user's regional one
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
};

// The calculator's own refusals of inputs that would give no meaningful
// result, thrown as rtl::Exception before any output is written.
inline constexpr std::string_view kTooFewObservations = "Antal observationer skal være mindst 1";
inline constexpr std::string_view kTooFewDegreesOfFreedom =
    "Antallet af frihedsgrader skal være mindst 1";
inline constexpr std::string_view kTooManyDegreesOfFreedom =
    "Antallet af frihedsgrader må højst være 2147483647";

// The click handler of "&Beregn".
void Button3Click(Controls& window, CalcRecord& record);

}  // namespace core
