// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "core/calculator.h"
#include "platform/convert.h"
#include "platform/format.h"
#include "stats/stats.h"
#include "stats/stats_impl.h"

// One whole "&Beregn" per iteration, through an in-memory window: reading
// the texts, computing, formatting and writing the outputs. The slowest case,
// one group under Student with more than 20 degrees of freedom (the critical
// value is searched), is also timed on plain doubles without fault checks:
// the floor that shows what the fault model costs.

namespace {

using core::CheckBox;
using core::Edit;
using core::RadioGroup;
using namespace core::Control;

class Window : public core::Controls {
 public:
  bool firstPage = true;
  std::array<std::string, core::kEdits.size()> texts{};
  std::array<bool, core::kCheckBoxes.size()> checked{};
  std::array<int, core::kRadioGroups.size()> itemIndex{};

  bool FirstPageActive() const override { return firstPage; }
  std::string Text(Edit edit) const override { return texts[edit.index]; }
  void SetText(Edit edit, const std::string& text) override { texts[edit.index] = text; }
  bool Checked(CheckBox checkBox) const override { return checked[checkBox.index]; }
  int ItemIndex(RadioGroup radioGroup) const override { return itemIndex[radioGroup.index]; }
  char DecimalSeparator() const override { return ','; }

  const std::string& operator[](Edit c) const { return texts[c.index]; }
  void Type(Edit c, const char* text) { texts[c.index] = std::string(text); }
  void Check(CheckBox c) { checked[c.index] = true; }
  void Select(RadioGroup c, int item) { itemIndex[c.index] = item; }
};

Window TwoGroups(int principle) {
  Window w;
  w.Type(Edit1, "10");
  w.Type(Edit2, "8");
  w.Type(Edit3, "2");
  w.Type(Edit4, "3");
  w.Type(Edit5, "10");
  w.Type(Edit6, "15");
  w.Select(RadioGroup1, principle);
  return w;
}

// 30 observations: 29 degrees of freedom, so the critical value is searched.
Window OneGroupSearched() {
  Window w;
  w.Type(Edit1, "1");
  w.Type(Edit3, "2");
  w.Type(Edit4, "0");
  w.Type(Edit5, "30");
  return w;
}

Window FromTValue() {
  Window w;
  w.firstPage = false;
  w.Type(Edit11, "2,5");
  w.Type(Edit12, "30");
  w.Check(CheckBox2);
  return w;
}

void Run(benchmark::State& state, Window window) {
  core::CalcRecord record;
  std::optional<effect::Inputs> details;  // as the window keeps them
  for (auto _ : state) {
    core::Button3Click(window, record, details);
    benchmark::DoNotOptimize(record);
  }
}

void BM_TwoGroupsStudent(benchmark::State& state) { Run(state, TwoGroups(0)); }
void BM_TwoGroupsGauss(benchmark::State& state) { Run(state, TwoGroups(1)); }
void BM_OneGroupStudentSearched(benchmark::State& state) { Run(state, OneGroupSearched()); }
void BM_FromTValue(benchmark::State& state) { Run(state, FromTValue()); }

// ------------------------------------------------------------------ floor

namespace plain = stats::detail;

double OneGroupPower(double u, std::int32_t df, double& signif, double& r, std::int32_t n) {
  const double tc = plain::TCRIT<double>(df, 0.2);
  const double power =
      stats::TwoSidedPower(tc, u, [df](double at) { return plain::TDIST<double>(at, df); });
  const double p = plain::TDIST<double>(u, df);
  signif = p > 0.5 ? (1.0 - p) * 2.0 : 2.0 * p;
  r = u / std::sqrt(u * u + n - 1.0);
  return power;
}

// The one-group Student computation with standard deviations, step for step,
// on plain doubles: the same reads, conversions, formats and writes.
void OneGroupStudentPlain(Window& window, core::CalcRecord& record) {
  const char separator = window.DecimalSeparator();
  record.nB = 2;
  record.nA = 2;
  record.mA = rtl::StrToFloat(window.Text(Edit1), separator);
  record.sdA = rtl::StrToFloat(window.Text(Edit3), separator);
  record.sdB = rtl::StrToFloat(window.Text(Edit4), separator);
  record.mB = record.sdB > 0 ? rtl::StrToFloat(window.Text(Edit2), separator) : 0.0;
  if (!window.Checked(CheckBox1)) {
    record.nA = rtl::StrToInt(window.Text(Edit5));
    record.nB = rtl::StrToIntDef(window.Text(Edit6), -1);
  }
  benchmark::DoNotOptimize(window.ItemIndex(RadioGroup1));

  const double sd = record.sdA;
  record.sd = sd;
  window.SetText(Edit7, rtl::FormatFixed(sd, 10, 3));
  const double d = (record.mA - record.mB) / sd;
  record.Cd = d;
  window.SetText(Edit8, rtl::FormatFixed(d, 10, 3));
  record.df = record.nA - 1;
  const double u = std::sqrt(static_cast<double>(record.nA)) * d;
  double r = 0;
  const double power = OneGroupPower(u, record.df, record.signif, r, record.nA);
  window.SetText(Edit9, rtl::FormatFixed(power, 7, 5));
  window.SetText(Edit10, rtl::FormatFixed(r, 8, 5));
  window.SetText(Edit15, rtl::FormatFixed(record.signif, 7, 5));
}

void BM_OneGroupStudentSearched_PlainFloor(benchmark::State& state) {
  Window checked = OneGroupSearched();
  Window plainWindow = OneGroupSearched();
  core::CalcRecord record;
  std::optional<effect::Inputs> details;
  core::Button3Click(checked, record, details);
  OneGroupStudentPlain(plainWindow, record);
  for (const Edit c : core::kOutputs) {
    if (checked[c] != plainWindow[c]) state.SkipWithError("the floor computes something else");
  }
  for (auto _ : state) {
    OneGroupStudentPlain(plainWindow, record);
    benchmark::DoNotOptimize(record);
  }
}

// The statistics and arithmetic alone, without texts.
void BM_OneGroupStudentSearched_PlainArithmeticOnly(benchmark::State& state) {
  double u = std::sqrt(30.0) * 0.5;
  std::int32_t df = 29;
  double signif = 0;
  double r = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(u);
    benchmark::DoNotOptimize(df);
    benchmark::DoNotOptimize(OneGroupPower(u, df, signif, r, df + 1));
    benchmark::DoNotOptimize(signif);
    benchmark::DoNotOptimize(r);
  }
}

}  // namespace

BENCHMARK(BM_TwoGroupsStudent);
BENCHMARK(BM_TwoGroupsGauss);
BENCHMARK(BM_OneGroupStudentSearched);
BENCHMARK(BM_FromTValue);
BENCHMARK(BM_OneGroupStudentSearched_PlainFloor);
BENCHMARK(BM_OneGroupStudentSearched_PlainArithmeticOnly);
