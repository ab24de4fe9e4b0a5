// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/calculator.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "platform/convert.h"
#include "platform/exceptions.h"
#include "platform/format.h"
#include "platform/real.h"
#include "stats/stats.h"

// All real arithmetic goes through rtl::Real, so that an overflow, a division
// by zero or a NaN meeting a comparison ends the computation at that step.
// Group sizes are 32-bit; their sums and products are formed in 64 bits.

namespace core {
namespace {

using rtl::Real;

using effect::Principle;

// Two-sided tests at alpha 0.05 use the 0.975 quantile.
constexpr double kUpperQuantile = 0.975;
// Initial step of the critical-value search for one group; the power of two
// groups uses TPOWER's own.
constexpr double kOneGroupSearchStep = 0.2;

// ---------------------------------------------------------------- inputs

// A failure as it is, marked with the field it came from.
template <class Failure>
class InField final : public Failure, public FromField {
 public:
  InField(const Failure& failure, Edit field) : Failure(failure), FromField(field) {}
};

double ReadReal(const Controls& window, Edit edit) {
  try {
    return rtl::StrToFloat(window.Text(edit), window.DecimalSeparator());
  } catch (const rtl::EConvertError& error) {
    throw InField<rtl::EConvertError>(error, edit);
  }
}

std::int32_t ReadInt(const Controls& window, Edit edit) {
  try {
    return rtl::StrToInt(window.Text(edit));
  } catch (const rtl::EConvertError& error) {
    throw InField<rtl::EConvertError>(error, edit);
  }
}

// An empty or non-numeric text gives -1 without a message.
std::int32_t ReadIntOrMinusOne(const Controls& window, Edit edit) {
  return rtl::StrToIntDef(window.Text(edit), -1);
}

// A count the computation needs: an empty field gives -1, for the refusal
// that names what is missing; any other text that is not a whole number gets
// the conversion message, which quotes it.
std::int32_t ReadCount(const Controls& window, Edit edit) {
  return window.Text(edit).empty() ? -1 : ReadInt(window, edit);
}

Principle ReadPrinciple(const Controls& window) {
  return window.ItemIndex(Control::RadioGroup1) == 0 ? Principle::Student : Principle::Gauss;
}

// Each field is stored as soon as it is converted, so a text that is not a
// number leaves in the record what was read before it.
void ReadFirstTab(const Controls& window, CalcRecord& record) {
  record.SizesAssumed = window.Checked(Control::CheckBox1);
  record.SummaryGiven = true;
  record.SizeAGiven = !record.SizesAssumed;
  record.SizeBGiven = false;
  record.nB = 2;
  record.nA = 2;
  record.mA = ReadReal(window, Control::Edit1);
  record.sdA = ReadReal(window, Control::Edit3);
  record.sdB = ReadReal(window, Control::Edit4);
  const bool twoGroups = Real(record.sdB) > 0.0;
  record.mB = twoGroups ? ReadReal(window, Control::Edit2) : 0.0;
  // One group has no group B: the -1 or whatever the hidden Edit6 gives
  // below is no size to show.
  record.SizeBGiven = twoGroups && !record.SizesAssumed;
  if (!record.SizesAssumed) {
    record.nA = ReadInt(window, Control::Edit5);
    // With one group the field is hidden and its value unused, so whatever
    // it holds must not stop the computation.
    record.nB =
        twoGroups ? ReadCount(window, Control::Edit6) : ReadIntOrMinusOne(window, Control::Edit6);
  }
}

// -------------------------------------------------------------- refusals

// A refusal of what one field holds names that field; one of what several
// give together (degrees of freedom from two sizes) names none.
[[noreturn]] void Refuse(std::string_view message, std::optional<Edit> field = std::nullopt) {
  const rtl::Exception refusal{std::string(message)};
  if (field) throw InField<rtl::Exception>(refusal, *field);
  throw refusal;
}

// A size below 1 (typed, or -1 from an empty group B size) gives plausible
// looking but meaningless numbers, so it is refused before any output.
void RequireGroupSize(std::int32_t n, Edit field) {
  if (n < 1) Refuse(kTooFewObservations, field);
}

std::int32_t FitDegreesOfFreedom(std::int64_t df, std::optional<Edit> field) {
  if (df > std::numeric_limits<std::int32_t>::max()) Refuse(kTooManyDegreesOfFreedom, field);
  return static_cast<std::int32_t>(df);
}

// A negative standard deviation, variance or standard error is meaningless.
// Group B's may only be 0 or more: the window holds a 0 there for one group,
// so a negative one was typed for two.
void RequireDispersions(const CalcRecord& record) {
  if (Real(record.sdA) < 0.0) Refuse(kNegativeDispersion, Control::Edit3);
  if (Real(record.sdB) < 0.0) Refuse(kNegativeDispersion, Control::Edit4);
}

// The t distribution and the power are undefined below one degree of freedom.
std::int32_t RequireDegreesOfFreedom(std::int64_t df, std::optional<Edit> field = std::nullopt) {
  if (df < 1) Refuse(kTooFewDegreesOfFreedom, field);
  return FitDegreesOfFreedom(df, field);
}

// --------------------------------------------------------------- outputs

void ShowPooledSd(Controls& window, Real sd) {
  window.SetText(Control::Edit7, rtl::FormatFixed(sd.value(), 10, 3));
}

void ShowCohensD(Controls& window, Real d) {
  window.SetText(Control::Edit8, rtl::FormatFixed(d.value(), 10, 3));
}

void ShowEffectSizeR(Controls& window, Real r) {
  window.SetText(Control::Edit10, rtl::FormatFixed(r.value(), 8, 5));
}

void ShowPower(Controls& window, Real power) {
  window.SetText(Control::Edit9, rtl::FormatFixed(power.value(), 7, 5));
}

void ShowSignificance(Controls& window, Real signif) {
  window.SetText(Control::Edit15, rtl::FormatFixed(signif.value(), 7, 5));
}

// ------------------------------------------------ distributions and tests

Real StudentCdf(Real x, std::int32_t df) { return stats::TDIST(x.value(), df); }

Real NormalCdf(Real x) { return stats::NORMDIST(x.value(), 0.0, 1.0); }

// Two-sided significance from the distribution function at the statistic.
Real TwoSided(Real p) { return p > 0.5 ? (1.0 - p) * 2.0 : 2.0 * p; }

// Probability that the statistic, centred on `shift`, falls beyond +-critical.
Real StudentPowerBeyond(Real critical, Real shift, std::int32_t df) {
  return stats::TwoSidedPower(critical, shift, [df](Real at) { return StudentCdf(at, df); });
}

Real GaussPower(Real shift) {
  const Real critical = stats::NORMINV(kUpperQuantile);
  return stats::TwoSidedPower(critical, shift, NormalCdf);
}

// r from d without the sizes, as with sigma taken as known or with sizes not
// given: d / sqrt(d^2 + 4).
Real SizeFreeEffectSizeR(Real d) { return d / rtl::Sqrt(d * d + 4.0); }

// --------------------------------------------------------- two groups

// Under each dispersion kind the pooled variance weighs each group's
// variance by its degrees of freedom; a standard error of the mean is first
// turned back into a variance by multiplying its square by the size.
Real PooledSd(const CalcRecord& record, std::int32_t df) {
  const Real a = record.sdA;
  const Real b = record.sdB;
  switch (record.DispersionMode) {
    case kVariance:
      return rtl::Sqrt((Real(record.nA - 1) * a + Real(record.nB - 1) * b) / Real(df));
    case kStandardError: {
      const Real weightA = static_cast<double>((std::int64_t{record.nA} - 1) * record.nA);
      const Real weightB = static_cast<double>((std::int64_t{record.nB} - 1) * record.nB);
      return rtl::Sqrt((weightA * a * a + weightB * b * b) / Real(df));
    }
    default:
      return rtl::Sqrt((Real(record.nA - 1) * a * a + Real(record.nB - 1) * b * b) / Real(df));
  }
}

// Standard error of the difference of the means: the root of the sum of the
// two squared standard errors of the means, unpooled.
Real DifferenceSe(const CalcRecord& record) {
  const Real a = record.sdA;
  const Real b = record.sdB;
  const Real nA = record.nA;
  const Real nB = record.nB;
  switch (record.DispersionMode) {
    case kVariance:
      return rtl::Sqrt(a / nA + b / nB);
    case kStandardError:
      return rtl::Sqrt(a * a + b * b);
    default:
      return rtl::Sqrt(a * a / nA + b * b / nB);
  }
}

// One group's SD from its dispersion as entered, for the details' Welch
// test and raw bounds.
double GroupSd(const CalcRecord& record, double dispersion, std::int32_t n) {
  switch (record.DispersionMode) {
    case kVariance:
      return std::sqrt(dispersion);
    case kStandardError:
      return dispersion * std::sqrt(static_cast<double>(n));
    default:
      return dispersion;
  }
}

struct TwoGroupStatistics {
  Real t;  // two-sample t, pooled sd
  Real z;  // normal statistic, unpooled se
  std::int32_t df;
};

// Pooled sd, Cohen's d and r; t and z for the power and the significance.
TwoGroupStatistics TwoGroupEffectSize(Controls& window, CalcRecord& record, Principle principle,
                                      std::int32_t df) {
  const Real sd = PooledSd(record, df);
  record.sd = sd.value();  // kept even if se faults next
  const Real se = DifferenceSe(record);
  ShowPooledSd(window, sd);

  const Real difference = Real(record.mA) - record.mB;
  const Real d = difference / sd;
  record.Cd = d.value();
  ShowCohensD(window, d);
  record.df = df;

  const Real t = d / rtl::Sqrt(1.0 / Real(record.nA) + 1.0 / Real(record.nB));
  const Real z = difference / se;
  const Real r = principle == Principle::Student && !record.SizesAssumed
                     ? t / rtl::Sqrt(t * t + Real(record.nA) + Real(record.nB) - 2.0)
                     : SizeFreeEffectSizeR(d);
  ShowEffectSizeR(window, r);
  return {t, z, df};
}

// Gives the power when it is shown.
std::optional<double> TwoGroupPowerAndSignificance(Controls& window, CalcRecord& record,
                                                   Principle principle,
                                                   const TwoGroupStatistics& statistics) {
  Real power;
  Real p;
  if (principle == Principle::Student) {
    power = stats::TPOWER(statistics.t.value(), statistics.df);
    p = StudentCdf(statistics.t, statistics.df);
  } else {
    power = GaussPower(statistics.z);
    p = NormalCdf(statistics.z);
  }
  const Real signif = TwoSided(p);
  record.signif = signif.value();
  ShowSignificance(window, signif);
  // With the sizes taken as equal they are not known, so a power would mean nothing.
  if (record.SizesAssumed) return std::nullopt;
  ShowPower(window, power);
  return power.value();
}

effect::Inputs ComputeTwoGroups(Controls& window, CalcRecord& record) {
  RequireGroupSize(record.nA, Control::Edit5);
  RequireGroupSize(record.nB, Control::Edit6);
  // Sizes 1 and 1 leave no degrees of freedom to pool the variances over.
  const std::int32_t df = RequireDegreesOfFreedom(std::int64_t{record.nA} + record.nB - 2);
  const Principle principle = ReadPrinciple(window);
  const TwoGroupStatistics statistics = TwoGroupEffectSize(window, record, principle, df);
  const std::optional<double> power =
      TwoGroupPowerAndSignificance(window, record, principle, statistics);

  effect::Inputs details = record.SizesAssumed ? effect::TwoGroupsWithoutSizes(record.Cd)
                                               : effect::TwoGroups(record.Cd, record.nA, record.nB);
  details.principle = principle;
  details.programPower = power;
  if (!record.SizesAssumed) {
    details.summary =
        effect::Inputs::Summary{record.mA, record.mB, GroupSd(record, record.sdA, record.nA),
                                GroupSd(record, record.sdB, record.nB)};
  }
  return details;
}

// ------------------------------------------------------------- one group

Real OneGroupSd(const CalcRecord& record) {
  switch (record.DispersionMode) {
    case kVariance:
      return rtl::Sqrt(record.sdA);
    case kStandardError:
      return rtl::Sqrt(Real(record.nA)) * record.sdA;
    default:
      return record.sdA;
  }
}

// With fewer than two observations there is no test: the power, r and
// significance of an earlier computation must not stand beside these inputs.
void ClearTestResults(Controls& window, CalcRecord& record) {
  window.SetText(Control::Edit9, "");
  window.SetText(Control::Edit10, "");
  window.SetText(Control::Edit15, "");
  record.signif = std::numeric_limits<double>::quiet_NaN();
}

effect::Inputs ComputeOneGroup(Controls& window, CalcRecord& record) {
  RequireGroupSize(record.nA, Control::Edit5);
  const Principle principle = ReadPrinciple(window);

  const Real sd = OneGroupSd(record);
  record.sd = sd.value();
  ShowPooledSd(window, sd);
  const Real d = (Real(record.mA) - record.mB) / sd;
  record.Cd = d.value();
  ShowCohensD(window, d);
  const std::int32_t df = record.nA - 1;
  record.df = df;
  const Real u = rtl::Sqrt(Real(record.nA)) * d;  // one-sample statistic mA / (sd / sqrt(nA))
  effect::Inputs details = record.SizesAssumed ? effect::OneGroupWithoutSize(record.Cd)
                                               : effect::OneGroup(record.Cd, record.nA);
  details.principle = principle;
  if (!record.SizesAssumed)
    details.summary = effect::Inputs::Summary{record.mA, record.mB, record.sd, 0};
  if (df < 1) {
    ClearTestResults(window, record);
    return details;
  }

  Real power;
  Real p;
  if (principle == Principle::Student) {
    const Real critical = stats::TCRIT(df, kOneGroupSearchStep);
    power = StudentPowerBeyond(critical, u, df);
    p = StudentCdf(u, df);
  } else {
    power = GaussPower(u);
    p = NormalCdf(u);
  }
  const Real signif = TwoSided(p);
  record.signif = signif.value();
  const Real r = principle == Principle::Student && !record.SizesAssumed
                     ? u / rtl::Sqrt(u * u + Real(record.nA) - 1.0)
                     : SizeFreeEffectSizeR(d);
  ShowPower(window, power);
  ShowEffectSizeR(window, r);
  ShowSignificance(window, signif);
  // Edit9 is hidden while the sizes are not given: a power of made-up sizes.
  if (!record.SizesAssumed) details.programPower = power.value();
  return details;
}

// -------------------------------------------------------- from a t value

// d = t * sqrt(1/n + 1/n) for two groups of n = (df + 2) / 2 each.
Real CohensDFromEqualGroups(Real t, std::int32_t df) {
  return 2.0 * t / rtl::Sqrt(static_cast<double>(std::int64_t{df} + 2));
}

// d = t / sqrt(n) for one sample of n = df + 1 observations, as the first tab
// gives for the same data.
Real CohensDFromOneGroup(Real t, std::int32_t df) {
  return t / rtl::Sqrt(static_cast<double>(std::int64_t{df} + 1));
}

Real CohensDFromSizes(Real t, std::int32_t n1, std::int32_t n2) {
  return rtl::Sqrt(1.0 / Real(n1) + 1.0 / Real(n2)) * t;
}

// The record gets this computation's own d, sizes and significance, so that
// "&Gem" logs nothing of an earlier one; there are no means, dispersions or
// pooled sd. Every input is converted and checked before the record and the
// first output are written.
effect::Inputs ComputeFromTValue(Controls& window, CalcRecord& record) {
  record.SizesAssumed = false;
  const Real t = ReadReal(window, Control::Edit11);
  const bool twoGroups = window.ItemIndex(Control::RadioGroup3) == 0;

  std::int32_t df = 0;
  // The sizes, where they were entered or follow from one group's df.
  std::optional<std::int32_t> n1;
  std::optional<std::int32_t> n2;
  Real d;
  effect::Inputs details;
  if (!twoGroups) {
    df = RequireDegreesOfFreedom(ReadCount(window, Control::Edit12), Control::Edit12);
    if (df < std::numeric_limits<std::int32_t>::max()) n1 = df + 1;
    d = CohensDFromOneGroup(t, df);
    details = effect::TValueOneGroup(t.value(), df);
  } else if (!window.Checked(Control::CheckBox2)) {
    n1 = ReadInt(window, Control::Edit13);
    n2 = ReadInt(window, Control::Edit14);
    RequireGroupSize(*n1, Control::Edit13);
    RequireGroupSize(*n2, Control::Edit14);
    df = RequireDegreesOfFreedom(std::int64_t{*n2} + *n1 - 2);
    d = CohensDFromSizes(t, *n1, *n2);
    details = effect::TValueTwoGroups(t.value(), *n1, *n2);
  } else {
    df = RequireDegreesOfFreedom(ReadInt(window, Control::Edit12), Control::Edit12);
    d = CohensDFromEqualGroups(t, df);
    details = effect::TValueTwoGroups(t.value(), std::int64_t{df});
  }

  record.SummaryGiven = false;
  record.mA = record.mB = record.sdA = record.sdB = record.sd = 0;
  record.SizeAGiven = n1.has_value();
  record.SizeBGiven = n2.has_value();
  record.nA = n1.value_or(0);
  record.nB = n2.value_or(0);
  record.df = df;
  record.Cd = d.value();

  const Real r = t / rtl::Sqrt(t * t + Real(df));
  ShowCohensD(window, d);
  ShowEffectSizeR(window, r);

  const double power = stats::TPOWER(t.value(), df);
  ShowPower(window, power);
  const Real signif = TwoSided(StudentCdf(t, df));
  record.signif = signif.value();
  ShowSignificance(window, signif);
  details.programPower = power;
  return details;
}

// Gives the inputs of the computation, for the details of it.
effect::Inputs Compute(Controls& window, CalcRecord& record) {
  if (window.ActivePage() == kTValuePage) return ComputeFromTValue(window, record);
  ReadFirstTab(window, record);
  RequireDispersions(record);
  if (Real(record.sdB) > 0.0) return ComputeTwoGroups(window, record);
  return ComputeOneGroup(window, record);
}

// ------------------------------------------------------------ failures

// The window as the computation sees it, noting which outputs it writes.
class OutputTracker final : public Controls {
 public:
  explicit OutputTracker(Controls& window) : window_(window) {}

  int ActivePage() const override { return window_.ActivePage(); }
  std::string Text(Edit edit) const override { return window_.Text(edit); }
  void SetText(Edit edit, const std::string& text) override {
    window_.SetText(edit, text);
    written_[edit.index] = true;
  }
  bool Checked(CheckBox checkBox) const override { return window_.Checked(checkBox); }
  int ItemIndex(RadioGroup radioGroup) const override { return window_.ItemIndex(radioGroup); }
  char DecimalSeparator() const override { return window_.DecimalSeparator(); }

  // Empties every output not written, in the order the window clears them.
  void EmptyUnwritten() {
    for (const Edit output : kOutputs) {
      if (!written_[output.index]) window_.SetText(output, "");
    }
  }

 private:
  Controls& window_;
  // A flag per edit: no allocation inside the click.
  std::array<bool, kEdits.size()> written_{};
};

}  // namespace

std::optional<Edit> FieldOf(const std::exception& error) {
  if (const auto* from = dynamic_cast<const FromField*>(&error)) return from->Field();
  return std::nullopt;
}

void Button3Click(Controls& window, CalcRecord& record, std::optional<effect::Inputs>& details) {
  details.reset();
  OutputTracker tracked(window);
  try {
    details = Compute(tracked, record);
  } catch (...) {
    tracked.EmptyUnwritten();
    record.Failed = true;
    throw;
  }
  record.Failed = false;
}

}  // namespace core
