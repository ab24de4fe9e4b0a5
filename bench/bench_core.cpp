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
// the texts, computing, formatting and writing the outputs. Each path is also
// timed on plain doubles without fault checks: the floor that shows what the
// fault model and the bookkeeping cost.

namespace {

using core::CheckBox;
using core::Edit;
using core::RadioGroup;
using namespace core::Control;

// Keeps every control's state in plain arrays indexed by the control's index, so
// core::Button3Click reads and writes it as it would a window. The decimal separator is a comma,
// so texts such as "2,5" read as numbers.
class Window : public core::Controls {
 public:
  // Unless a case sets another page, the computation follows the first tab's path.
  int page = core::kBasisDataPage;
  std::array<std::string, core::kEdits.size()> texts{};
  std::array<bool, core::kCheckBoxes.size()> checked{};
  std::array<int, core::kRadioGroups.size()> itemIndex{};

  int ActivePage() const override { return page; }
  std::string Text(Edit edit) const override { return texts[edit.index]; }
  void SetText(Edit edit, const std::string& text) override { texts[edit.index] = text; }
  bool Checked(CheckBox checkBox) const override { return checked[checkBox.index]; }
  int ItemIndex(RadioGroup radioGroup) const override { return itemIndex[radioGroup.index]; }
  char DecimalSeparator() const override { return ','; }

  // Lets Floor compare each output text of two windows.
  const std::string& operator[](Edit c) const { return texts[c.index]; }
  void Type(Edit c, const char* text) { texts[c.index] = std::string(text); }
  void Check(CheckBox c) { checked[c.index] = true; }
  void Select(RadioGroup c, int item) { itemIndex[c.index] = item; }
};

// Going by ReadFirstTab, Edit1 and Edit2 are the means, Edit3 and Edit4 the standard deviations,
// and Edit5 and Edit6 the sizes. Principle 0 is Student and 1 is Gauss. Here df = 10 + 15 - 2 =
// 23.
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
  // A second standard deviation of "0" makes ReadFirstTab set mB to 0 without reading Edit2. It
  // then reads Edit6 with a default of -1. So d = (1 - 0) / 2 = 0.5.
  Window w;
  w.Type(Edit1, "1");
  w.Type(Edit3, "2");
  w.Type(Edit4, "0");
  w.Type(Edit5, "30");
  return w;
}

// 10 observations: the critical value from the table.
Window OneGroupTable() {
  // Only the size changes, so df goes from 29 to 9.
  Window w = OneGroupSearched();
  w.Type(Edit5, "10");
  return w;
}

Window OneGroupGauss() {
  Window w = OneGroupSearched();
  // Item 1 of RadioGroup1 takes the normal distribution, so no critical value is looked up.
  w.Select(RadioGroup1, 1);
  return w;
}

Window FromTValue() {
  Window w;
  // Edit11 holds t and Edit12 the degrees of freedom. CheckBox2 is read but not used by the floor.
  w.page = core::kTValuePage;
  w.Type(Edit11, "2,5");
  w.Type(Edit12, "30");
  w.Check(CheckBox2);
  return w;
}

// The record and details carry over from one iteration to the next, as they do between clicks in
// the program.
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
void BM_OneGroupStudentTable(benchmark::State& state) { Run(state, OneGroupTable()); }
void BM_OneGroupGauss(benchmark::State& state) { Run(state, OneGroupGauss()); }
void BM_FromTValue(benchmark::State& state) { Run(state, FromTValue()); }

// ------------------------------------------------------------------ floor
//
// Each path again, step for step on plain doubles without fault checks: the
// same reads, conversions, formats and writes. The floor of that path.

namespace plain = stats::detail;

double TwoSided(double p) { return p > 0.5 ? (1.0 - p) * 2.0 : 2.0 * p; }

double StudentPower(double critical, double shift, std::int32_t df) {
  return stats::TwoSidedPower(critical, shift,
                              [df](double at) { return plain::TDIST<double>(at, df); });
}

double GaussPower(double shift) {
  // The 0.975 quantile gives the critical value for a two-sided test at the 5% level, about 1.96.
  const double critical = plain::NORMINV<double>(0.975);
  return stats::TwoSidedPower(critical, shift,
                              [](double at) { return plain::NORMDIST<double>(at, 0.0, 1.0); });
}

// With CheckBox1 checked, both sizes stay at 2 and Edit5 and Edit6 are not read. sdB is read
// before mB and nB because both depend on it.
void ReadFirstTab(Window& window, core::CalcRecord& record) {
  const char separator = window.DecimalSeparator();
  record.SizesAssumed = window.Checked(CheckBox1);
  record.nB = 2;
  record.nA = 2;
  record.mA = rtl::StrToFloat(window.Text(Edit1), separator);
  record.sdA = rtl::StrToFloat(window.Text(Edit3), separator);
  record.sdB = rtl::StrToFloat(window.Text(Edit4), separator);
  record.mB = record.sdB > 0 ? rtl::StrToFloat(window.Text(Edit2), separator) : 0.0;
  if (!record.SizesAssumed) {
    record.nA = rtl::StrToInt(window.Text(Edit5));
    record.nB = record.sdB > 0 ? rtl::StrToInt(window.Text(Edit6))
                               : rtl::StrToIntDef(window.Text(Edit6), -1);
  }
}

void TwoGroupsPlain(Window& window, core::CalcRecord& record) {
  ReadFirstTab(window, record);
  const std::int32_t df = record.nA + record.nB - 2;
  const bool student = window.ItemIndex(RadioGroup1) == 0;
  const double a = record.sdA;
  const double b = record.sdB;
  // The pooled standard deviation: sqrt((9·4 + 14·9) / 23) ≈ 2.654 for TwoGroups, which gives d ≈
  // 2 / 2.654 ≈ 0.754.
  const double sd = std::sqrt(((record.nA - 1) * a * a + (record.nB - 1) * b * b) / df);
  record.sd = sd;
  // The unpooled standard error, used only for z on the Gauss path.
  const double se = std::sqrt(a * a / record.nA + b * b / record.nB);
  window.SetText(Edit7, rtl::FormatFixed(sd, 10, 3));
  const double difference = record.mA - record.mB;
  const double d = difference / sd;
  record.Cd = d;
  window.SetText(Edit8, rtl::FormatFixed(d, 10, 3));
  record.df = df;
  // For TwoGroups, t = 0.754 / sqrt(1/10 + 1/15) ≈ 1.846.
  const double t = d / std::sqrt(1.0 / record.nA + 1.0 / record.nB);
  const double z = difference / se;
  const double r =
      student ? t / std::sqrt(t * t + record.nA + record.nB - 2.0) : d / std::sqrt(d * d + 4.0);
  window.SetText(Edit10, rtl::FormatFixed(r, 8, 5));
  // Gauss power and p take z, which comes from the unpooled error, not from t.
  const double power = student ? plain::TPOWER<double>(t, df) : GaussPower(z);
  const double p = student ? plain::TDIST<double>(t, df) : plain::NORMDIST<double>(z, 0.0, 1.0);
  record.signif = TwoSided(p);
  window.SetText(Edit15, rtl::FormatFixed(record.signif, 7, 5));
  window.SetText(Edit9, rtl::FormatFixed(power, 7, 5));
}

void OneGroupPlain(Window& window, core::CalcRecord& record) {
  ReadFirstTab(window, record);
  const bool student = window.ItemIndex(RadioGroup1) == 0;
  const double sd = record.sdA;
  record.sd = sd;
  window.SetText(Edit7, rtl::FormatFixed(sd, 10, 3));
  const double d = (record.mA - record.mB) / sd;
  record.Cd = d;
  window.SetText(Edit8, rtl::FormatFixed(d, 10, 3));
  record.df = record.nA - 1;
  // For OneGroupSearched, u = sqrt(30) · 0.5 ≈ 2.739.
  const double u = std::sqrt(static_cast<double>(record.nA)) * d;
  const double power =
      student ? StudentPower(plain::TCRIT<double>(record.df, 0.2), u, record.df) : GaussPower(u);
  const double p =
      student ? plain::TDIST<double>(u, record.df) : plain::NORMDIST<double>(u, 0.0, 1.0);
  record.signif = TwoSided(p);
  const double r = student ? u / std::sqrt(u * u + record.nA - 1.0) : d / std::sqrt(d * d + 4.0);
  window.SetText(Edit9, rtl::FormatFixed(power, 7, 5));
  window.SetText(Edit10, rtl::FormatFixed(r, 8, 5));
  window.SetText(Edit15, rtl::FormatFixed(record.signif, 7, 5));
}

// Two groups of equal size from their degrees of freedom.
void FromTValuePlain(Window& window, core::CalcRecord& record) {
  record.SizesAssumed = false;
  const double t = rtl::StrToFloat(window.Text(Edit11), window.DecimalSeparator());
  // These reads are kept only so the floor reads the same controls as the program; their values
  // are discarded.
  benchmark::DoNotOptimize(window.ItemIndex(RadioGroup3));
  benchmark::DoNotOptimize(window.Checked(CheckBox2));
  const std::int32_t df = rtl::StrToInt(window.Text(Edit12));
  // For FromTValue, d = 2 · 2.5 / sqrt(32) ≈ 0.884 and r = 2.5 / sqrt(6.25 + 30) ≈ 0.415.
  const double d = 2.0 * t / std::sqrt(static_cast<double>(df + 2));
  const double r = t / std::sqrt(t * t + df);
  window.SetText(Edit8, rtl::FormatFixed(d, 10, 3));
  window.SetText(Edit10, rtl::FormatFixed(r, 8, 5));
  const double power = plain::TPOWER<double>(t, df);
  window.SetText(Edit9, rtl::FormatFixed(power, 7, 5));
  record.signif = TwoSided(plain::TDIST<double>(t, df));
  window.SetText(Edit15, rtl::FormatFixed(record.signif, 7, 5));
}

// The floor of a path, after checking that it writes what the program does.
void Floor(benchmark::State& state, Window window,
           void (*computation)(Window&, core::CalcRecord&)) {
  // The program runs once on a copy, and the floor runs once on the original. The timing counts
  // only if every output text in core::kOutputs matches between the two.
  Window checked = window;
  core::CalcRecord record;
  std::optional<effect::Inputs> details;
  core::Button3Click(checked, record, details);
  computation(window, record);
  for (const Edit c : core::kOutputs) {
    // One mismatching output is enough to mark the whole benchmark as failed.
    if (checked[c] != window[c]) state.SkipWithError("the floor computes something else");
  }
  for (auto _ : state) {
    computation(window, record);
    benchmark::DoNotOptimize(record);
  }
}

// The Student branch of OneGroupPlain with no texts. n is passed apart from df so r uses the size.
double OneGroupPower(double u, std::int32_t df, double& signif, double& r, std::int32_t n) {
  const double power = StudentPower(plain::TCRIT<double>(df, 0.2), u, df);
  signif = TwoSided(plain::TDIST<double>(u, df));
  r = u / std::sqrt(u * u + n - 1.0);
  return power;
}

// The statistics and arithmetic alone, without texts.
void BM_OneGroupStudentSearched_PlainArithmeticOnly(benchmark::State& state) {
  // The same case as OneGroupSearched: d = 0.5, n = 30 and df = 29.
  double u = std::sqrt(30.0) * 0.5;
  std::int32_t df = 29;
  double signif = 0;
  double r = 0;
  for (auto _ : state) {
    // Passing the inputs through DoNotOptimize on every pass keeps the compiler from folding the
    // result into a constant.
    benchmark::DoNotOptimize(u);
    benchmark::DoNotOptimize(df);
    benchmark::DoNotOptimize(OneGroupPower(u, df, signif, r, df + 1));
    benchmark::DoNotOptimize(signif);
    benchmark::DoNotOptimize(r);
  }
}

}  // namespace

// Each program path is registered next to its floor on the same window, so the two timings read
// side by side.
BENCHMARK(BM_TwoGroupsStudent);
BENCHMARK_CAPTURE(Floor, TwoGroupsStudent_PlainFloor, TwoGroups(0), TwoGroupsPlain);
BENCHMARK(BM_TwoGroupsGauss);
BENCHMARK_CAPTURE(Floor, TwoGroupsGauss_PlainFloor, TwoGroups(1), TwoGroupsPlain);
BENCHMARK(BM_OneGroupStudentSearched);
BENCHMARK_CAPTURE(Floor, OneGroupStudentSearched_PlainFloor, OneGroupSearched(), OneGroupPlain);
BENCHMARK(BM_OneGroupStudentTable);
BENCHMARK_CAPTURE(Floor, OneGroupStudentTable_PlainFloor, OneGroupTable(), OneGroupPlain);
BENCHMARK(BM_OneGroupGauss);
BENCHMARK_CAPTURE(Floor, OneGroupGauss_PlainFloor, OneGroupGauss(), OneGroupPlain);
BENCHMARK(BM_FromTValue);
BENCHMARK_CAPTURE(Floor, FromTValue_PlainFloor, FromTValue(), FromTValuePlain);
// This floor has no program counterpart; it shows the cost of the statistics alone.
BENCHMARK(BM_OneGroupStudentSearched_PlainArithmeticOnly);
