// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/calculator.h"
#include "core/resultlog.h"
#include "effect/effect.h"
#include "platform/exceptions.h"
#include "platform/report.h"
#include "tests/support/calculator.h"

namespace {

using core::CalcRecord;
using core::CheckBox;
using core::Edit;
using core::RadioGroup;
using namespace core::Control;

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Asking a control of one kind for another kind's state does not compile.
template <class Id>
concept Checkable = requires(const core::Controls& w, Id c) {
  w.Checked(c);
};
template <class Id>
concept Typable = requires(core::Controls& w, Id c) {
  w.SetText(c, "");
};
static_assert(Checkable<CheckBox> && !Checkable<Edit> && !Checkable<RadioGroup>);
static_assert(Typable<Edit> && !Typable<CheckBox> && !Typable<RadioGroup>);

// Any control, by its designer name: what a case says must not be read.
struct Named {
  std::string_view name;
  Named(Edit c) : name(core::Name(c)) {}
  Named(CheckBox c) : name(core::Name(c)) {}
  Named(RadioGroup c) : name(core::Name(c)) {}
};

// The window as plain control states. Every SetText and every read is kept in
// order, so a test sees what was written, in which order, and what was read.
class FakeWindow : public core::Controls {
 public:
  int page = core::kBasisDataPage;
  char separator = '.';
  std::map<Edit, std::string> texts;
  std::map<CheckBox, bool> checked;
  std::map<RadioGroup, int> itemIndex;
  std::vector<std::pair<Edit, std::string>> writes;
  mutable std::vector<std::string_view> reads;

  int ActivePage() const override { return page; }
  std::string Text(Edit edit) const override {
    reads.push_back(core::Name(edit));
    const auto it = texts.find(edit);
    return it == texts.end() ? std::string() : it->second;
  }
  void SetText(Edit edit, const std::string& text) override {
    texts[edit] = text;
    writes.emplace_back(edit, text);
  }
  bool Checked(CheckBox checkBox) const override {
    reads.push_back(core::Name(checkBox));
    const auto it = checked.find(checkBox);
    return it != checked.end() && it->second;
  }
  int ItemIndex(RadioGroup radioGroup) const override {
    reads.push_back(core::Name(radioGroup));
    const auto it = itemIndex.find(radioGroup);
    return it == itemIndex.end() ? 0 : it->second;
  }
  char DecimalSeparator() const override { return separator; }
};

constexpr int kStudent = 0;
constexpr int kGauss = 1;
constexpr int kTwoGroups = 0;
constexpr int kOneGroup = 1;

enum class Page { BasisData, TValue };

// What the user has typed and chosen. Numbers are written with a point; the
// table runner puts the separator under test in its place.
struct Inputs {
  Page page = Page::BasisData;
  std::int32_t mode = core::kStandardDeviation;
  const char* mA = "";     // Edit1
  const char* mB = "";     // Edit2
  const char* dispA = "";  // Edit3
  const char* dispB = "";  // Edit4
  const char* nA = "";     // Edit5
  const char* nB = "";     // Edit6
  bool sameSize = false;   // CheckBox1
  int principle = kStudent;
  const char* t = "";        // Edit11
  const char* df = "";       // Edit12
  const char* n1 = "";       // Edit13
  const char* n2 = "";       // Edit14
  bool tSameSize = false;    // CheckBox2
  int tGroups = kTwoGroups;  // RadioGroup3
};

// Record fields a computation is expected to set; unset ones must keep the
// previous computation's values.
struct Fields {
  std::optional<std::int32_t> nA{}, nB{}, df{};
  std::optional<double> mA{}, mB{}, sdA{}, sdB{}, sd{}, Cd{}, signif{};
};

using Writes = std::vector<std::pair<Edit, std::string>>;
constexpr const char* kAny = "*";  // written, value not pinned here

struct Case {
  const char* name;
  Inputs in;
  Writes writes;      // SetText calls, in order
  std::string error;  // the message the computation ends with; empty: none
  Fields record;
  std::vector<std::string> reports = {};
  std::vector<Named> unread = {};
};

std::string Localised(std::string text, char separator) {
  for (char& c : text) {
    if (c == '.') c = separator;
  }
  return text;
}

// A previous computation's state, distinct in every field.
CalcRecord PreviousRecord(std::int32_t mode) {
  CalcRecord r;
  r.Nr = 7;
  r.nA = 11;
  r.nB = 12;
  r.df = 13;
  r.mA = 1.5;
  r.mB = 2.5;
  r.sdA = 3.5;
  r.sdB = 4.5;
  r.sd = 5.5;
  r.Cd = 6.5;
  r.signif = 0.123;
  r.DispersionMode = mode;
  return r;
}

const std::pair<Edit, const char*> kPreviousOutputs[] = {
    {Edit7, "old sd"}, {Edit8, "old d"}, {Edit9, "old power"}, {Edit10, "old r"}, {Edit15, "old p"},
};

FakeWindow MakeWindow(const Inputs& in, char separator) {
  FakeWindow w;
  w.separator = separator;
  w.page = in.page == Page::BasisData ? core::kBasisDataPage : core::kTValuePage;
  const std::pair<Edit, const char*> typed[] = {
      {Edit1, in.mA}, {Edit2, in.mB}, {Edit3, in.dispA}, {Edit4, in.dispB}, {Edit5, in.nA},
      {Edit6, in.nB}, {Edit11, in.t}, {Edit12, in.df},   {Edit13, in.n1},   {Edit14, in.n2},
  };
  for (const auto& [control, text] : typed) w.texts[control] = Localised(text, separator);
  for (const auto& [control, text] : kPreviousOutputs) w.texts[control] = text;
  w.checked[CheckBox1] = in.sameSize;
  w.checked[CheckBox2] = in.tSameSize;
  w.itemIndex[RadioGroup1] = in.principle;
  w.itemIndex[RadioGroup3] = in.tGroups;
  return w;
}

struct Outcome {
  std::string error;
  std::vector<std::string> reports;
};

Outcome Compute(FakeWindow& window, CalcRecord& record) {
  Outcome outcome;
  rtl::ScopedReportHook hook([&](rtl::ReportKind kind, const std::string& message) {
    EXPECT_EQ(kind, rtl::ReportKind::MathError) << message;
    outcome.reports.push_back(message);
  });
  try {
    testsupport::Button3Click(window, record);
  } catch (const rtl::Exception& e) {
    outcome.error = e.Message();
  }
  return outcome;
}

std::vector<std::string> Describe(const Writes& writes, const Writes* actual = nullptr) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < writes.size(); ++i) {
    std::string text = writes[i].second;
    // A wildcard matches whatever was written to the same control at this place.
    if (text == kAny && actual && i < actual->size() && (*actual)[i].first == writes[i].first) {
      text = (*actual)[i].second;
    }
    lines.push_back(std::string(core::Name(writes[i].first)) + "=[" + text + "]");
  }
  return lines;
}

void ExpectSame(const char* field, double actual, double expected) {
  SCOPED_TRACE(field);
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual)) << actual;
    return;
  }
  // Expected values are often known to five or six significant digits.
  EXPECT_NEAR(actual, expected, 1e-5 * std::max(1.0, std::fabs(expected)));
}

void ExpectRecord(const CalcRecord& actual, const CalcRecord& previous, const Fields& f) {
  EXPECT_EQ(actual.Nr, previous.Nr);
  EXPECT_EQ(actual.DispersionMode, previous.DispersionMode);
  EXPECT_EQ(actual.nA, f.nA.value_or(previous.nA)) << "nA";
  EXPECT_EQ(actual.nB, f.nB.value_or(previous.nB)) << "nB";
  EXPECT_EQ(actual.df, f.df.value_or(previous.df)) << "df";
  ExpectSame("mA", actual.mA, f.mA.value_or(previous.mA));
  ExpectSame("mB", actual.mB, f.mB.value_or(previous.mB));
  ExpectSame("sdA", actual.sdA, f.sdA.value_or(previous.sdA));
  ExpectSame("sdB", actual.sdB, f.sdB.value_or(previous.sdB));
  ExpectSame("sd", actual.sd, f.sd.value_or(previous.sd));
  ExpectSame("Cd", actual.Cd, f.Cd.value_or(previous.Cd));
  ExpectSame("signif", actual.signif, f.signif.value_or(previous.signif));
}

void RunCase(const Case& c, char separator) {
  SCOPED_TRACE(std::string(c.name) + ", separator '" + separator + "'");
  FakeWindow window = MakeWindow(c.in, separator);
  const bool fails = !c.error.empty();
  const bool sizesAssumed = c.in.page == Page::BasisData && c.in.sameSize;
  CalcRecord previous = PreviousRecord(c.in.mode);
  // The marks start as the opposite of what this computation must leave.
  previous.Failed = !fails;
  previous.SizesAssumed = !sizesAssumed;
  CalcRecord record = previous;

  const Outcome outcome = Compute(window, record);

  // A computation that ends with a message then empties every output it has
  // not written, so that none is left from the previous one.
  Writes expected = c.writes;
  for (const auto& previousOutput : kPreviousOutputs) {
    const Edit output = previousOutput.first;  // a structured binding clang 14 cannot capture
    const bool written = std::any_of(c.writes.begin(), c.writes.end(),
                                     [&](const auto& write) { return write.first == output; });
    if (fails && !written) expected.emplace_back(output, "");
  }
  EXPECT_EQ(outcome.error, Localised(c.error, separator));
  EXPECT_EQ(Describe(window.writes), Describe(expected, &window.writes));
  EXPECT_EQ(outcome.reports, c.reports);
  ExpectRecord(record, previous, c.record);
  EXPECT_EQ(record.Failed, fails);
  EXPECT_EQ(record.SizesAssumed, sizesAssumed);
  for (const Named control : c.unread) {
    EXPECT_EQ(std::count(window.reads.begin(), window.reads.end(), control.name), 0)
        << control.name << " was read";
  }
}

// Every table runs with a point and with a comma as the user's separator.
class CalculatorTable : public testing::TestWithParam<char> {
 protected:
  void Run(const std::vector<Case>& cases) {
    for (const Case& c : cases) RunCase(c, GetParam());
  }
};

INSTANTIATE_TEST_SUITE_P(Separators, CalculatorTable, testing::Values('.', ','),
                         [](const testing::TestParamInfo<char>& separator) {
                           return std::string(separator.param == '.' ? "Point" : "Comma");
                         });

const std::string kInvalidOp = "Invalid floating point operation";
const std::string kZeroDivide = "Floating point division by zero";
const std::string kOverflow = "Floating point overflow";
const std::string kTooFewObservations(core::kTooFewObservations);
const std::string kTooFewDf(core::kTooFewDegreesOfFreedom);
const std::string kTooManyDf(core::kTooManyDegreesOfFreedom);
const std::string kNegativeDispersion(core::kNegativeDispersion);

// Where the values come from. The texts and record fields below are the
// program's own outputs, checked digit for digit against
// tests/data/calculator_values.py: it reads these rows, works the pooled sd,
// d, r and two-sided significance out again by mpmath at 30 digits, formats
// them as the window does and prints them beside the table's (sizes 10 and 15:
// sd 2.6539552, d 0.7535922, r 0.3592106, p 0.0778157 under Student and
// 0.0455003 under Gauss; t 2.5 on 30 df: p 0.0181156). The rows that end with
// a message are checked only for what they write before it.
// The power is the exception: the window's is its own approximation, the t
// distribution shifted by the statistic beyond the tabulated or searched
// critical t, so these rows pin its digits and the script prints the exact
// noncentral-t power beside them (sizes 10 and 15: 0.41318 shown, 0.42429
// exact; ten observations, one group: 0.25852 and 0.29318). Under Gauss the
// window's normal power agrees with the exact one to every digit shown.
//
// The tables below keep one case to a few lines, aligned by hand.
// clang-format off

// ------------------------------------------------------------- two groups

TEST_P(CalculatorTable, TwoGroups) {
  constexpr auto kVar = core::kVariance;
  constexpr auto kSe = core::kStandardError;
  Run({
      // Equal sizes: whatever the size fields hold, the sizes are 2 and 2, and
      // the power is not written. r does not depend on the sizes not given.
      {"same size, Student",
       {.mA = "10", .mB = "8", .dispA = "2", .dispB = "2", .nA = "abc", .nB = "-7",
        .sameSize = true},
       {{Edit7, "     2.000"}, {Edit8, "     1.000"}, {Edit10, " 0.44721"}, {Edit15, "0.42265"}},
       "",
       {.nA = 2, .nB = 2, .df = 2, .mA = 10, .mB = 8, .sdA = 2, .sdB = 2, .sd = 2, .Cd = 1,
        .signif = 0.42265},
       {}, {Edit5, Edit6}},
      {"same size, Gauss",
       {.mA = "10", .mB = "8", .dispA = "2", .dispB = "2", .sameSize = true, .principle = kGauss},
       {{Edit7, "     2.000"}, {Edit8, "     1.000"}, {Edit10, " 0.44721"}, {Edit15, "0.31731"}},
       "",
       {.nA = 2, .nB = 2, .df = 2, .mA = 10, .mB = 8, .sdA = 2, .sdB = 2, .sd = 2, .Cd = 1,
        .signif = 0.31731}},
      {"same size, variances, Student",
       {.mode = kVar, .mA = "10", .mB = "8", .dispA = "4", .dispB = "4", .sameSize = true},
       {{Edit7, "     2.000"}, {Edit8, "     1.000"}, {Edit10, " 0.44721"}, {Edit15, "0.42265"}},
       "",
       {.nA = 2, .nB = 2, .df = 2, .mA = 10, .mB = 8, .sdA = 4, .sdB = 4, .sd = 2, .Cd = 1,
        .signif = 0.42265}},
      {"same size, variances, Gauss",
       {.mode = kVar, .mA = "10", .mB = "8", .dispA = "4", .dispB = "4", .sameSize = true,
        .principle = kGauss},
       {{Edit7, "     2.000"}, {Edit8, "     1.000"}, {Edit10, " 0.44721"}, {Edit15, "0.31731"}},
       "",
       {.nA = 2, .nB = 2, .df = 2, .mA = 10, .mB = 8, .sdA = 4, .sdB = 4, .sd = 2, .Cd = 1,
        .signif = 0.31731}},
      {"swapped means, Student",
       {.mA = "8", .mB = "10", .dispA = "2", .dispB = "2", .sameSize = true},
       {{Edit7, "     2.000"}, {Edit8, "    -1.000"}, {Edit10, "-0.44721"}, {Edit15, "0.42265"}},
       "",
       {.nA = 2, .nB = 2, .df = 2, .mA = 8, .mB = 10, .sdA = 2, .sdB = 2, .sd = 2, .Cd = -1,
        .signif = 0.42265}},
      {"swapped means, Gauss",
       {.mA = "8", .mB = "10", .dispA = "2", .dispB = "2", .sameSize = true, .principle = kGauss},
       {{Edit7, "     2.000"}, {Edit8, "    -1.000"}, {Edit10, "-0.44721"}, {Edit15, "0.31731"}},
       "",
       {.nA = 2, .nB = 2, .df = 2, .mA = 8, .mB = 10, .sdA = 2, .sdB = 2, .sd = 2, .Cd = -1,
        .signif = 0.31731}},
      // Sizes 10 and 15: t = 1.84592 with 23 degrees of freedom, z = 2.
      {"sizes 10 and 15, Student",
       {.mA = "10", .mB = "8", .dispA = "2", .dispB = "3", .nA = "10", .nB = "15"},
       {{Edit7, "     2.654"}, {Edit8, "     0.754"}, {Edit10, " 0.35921"}, {Edit15, "0.07782"},
        {Edit9, "0.41318"}},
       "",
       {.nA = 10, .nB = 15, .df = 23, .mA = 10, .mB = 8, .sdA = 2, .sdB = 3, .sd = 2.6539552,
        .Cd = 0.7535922, .signif = 0.07782}},
      {"sizes 10 and 15, Gauss",
       {.mA = "10", .mB = "8", .dispA = "2", .dispB = "3", .nA = "10", .nB = "15",
        .principle = kGauss},
       {{Edit7, "     2.654"}, {Edit8, "     0.754"}, {Edit10, " 0.35260"}, {Edit15, "0.04550"},
        {Edit9, "0.51601"}},
       "",
       {.nA = 10, .nB = 15, .df = 23, .mA = 10, .mB = 8, .sdA = 2, .sdB = 3, .sd = 2.6539552,
        .Cd = 0.7535922, .signif = 0.04550}},
      // Sizes 20 and 20: t = z = 3.16228 with 38 degrees of freedom, so the
      // critical value is searched.
      {"sizes 20 and 20, Student",
       {.mA = "10", .mB = "8", .dispA = "2", .dispB = "2", .nA = "20", .nB = "20"},
       {{Edit7, "     2.000"}, {Edit8, "     1.000"}, {Edit10, " 0.45644"}, {Edit15, "0.00307"},
        {Edit9, "0.86885"}},
       "",
       {.nA = 20, .nB = 20, .df = 38, .mA = 10, .mB = 8, .sdA = 2, .sdB = 2, .sd = 2, .Cd = 1,
        .signif = 0.00307}},
      {"sizes 20 and 20, Gauss",
       {.mA = "10", .mB = "8", .dispA = "2", .dispB = "2", .nA = "20", .nB = "20",
        .principle = kGauss},
       {{Edit7, "     2.000"}, {Edit8, "     1.000"}, {Edit10, " 0.44721"}, {Edit15, "0.00157"},
        {Edit9, "0.88538"}},
       "",
       {.nA = 20, .nB = 20, .df = 38, .mA = 10, .mB = 8, .sdA = 2, .sdB = 2, .sd = 2, .Cd = 1,
        .signif = 0.00157}},
      // Standard errors 0.5 with sizes 16 and 16: sd = 2, se = 0.70711, z = t.
      {"standard errors, Student",
       {.mode = kSe, .mA = "10", .mB = "8", .dispA = "0.5", .dispB = "0.5", .nA = "16",
        .nB = "16"},
       {{Edit7, "     2.000"}, {Edit8, "     1.000"}, {Edit10, " 0.45883"}, {Edit15, "0.00826"},
        {Edit9, "0.78106"}},
       "",
       {.nA = 16, .nB = 16, .df = 30, .mA = 10, .mB = 8, .sdA = 0.5, .sdB = 0.5, .sd = 2, .Cd = 1,
        .signif = 0.00826}},
      {"standard errors, Gauss",
       {.mode = kSe, .mA = "10", .mB = "8", .dispA = "0.5", .dispB = "0.5", .nA = "16",
        .nB = "16", .principle = kGauss},
       {{Edit7, "     2.000"}, {Edit8, "     1.000"}, {Edit10, " 0.44721"}, {Edit15, "0.00468"},
        {Edit9, "0.80743"}},
       "",
       {.nA = 16, .nB = 16, .df = 30, .mA = 10, .mB = 8, .sdA = 0.5, .sdB = 0.5, .sd = 2, .Cd = 1,
        .signif = 0.00468}},
      // Equal means: p is exactly 0.5; the power is the size of the test, with
      // the tabulated critical value for 18 degrees of freedom under Student.
      {"equal means, Student",
       {.mA = "5", .mB = "5", .dispA = "1", .dispB = "1", .nA = "10", .nB = "10"},
       {{Edit7, "     1.000"}, {Edit8, "     0.000"}, {Edit10, " 0.00000"}, {Edit15, "1.00000"},
        {Edit9, "0.04999"}},
       "",
       {.nA = 10, .nB = 10, .df = 18, .mA = 5, .mB = 5, .sdA = 1, .sdB = 1, .sd = 1, .Cd = 0,
        .signif = 1}},
      {"equal means, Gauss",
       {.mA = "5", .mB = "5", .dispA = "1", .dispB = "1", .nA = "10", .nB = "10",
        .principle = kGauss},
       {{Edit7, "     1.000"}, {Edit8, "     0.000"}, {Edit10, " 0.00000"}, {Edit15, "1.00000"},
        {Edit9, "0.05000"}},
       "",
       {.nA = 10, .nB = 10, .df = 18, .mA = 5, .mB = 5, .sdA = 1, .sdB = 1, .sd = 1, .Cd = 0,
        .signif = 1}},
      // Sizes whose products leave the 32-bit range: (50000 - 1) * 50000.
      {"standard errors with large sizes",
       {.mode = kSe, .mA = "1", .mB = "0", .dispA = "0.01", .dispB = "0.01", .nA = "50000",
        .nB = "50000", .principle = kGauss},
       {{Edit7, "     2.236"}, {Edit8, "     0.447"},
        {Edit10, kAny}, {Edit15, kAny}, {Edit9, kAny}},
       "",
       {.nA = 50000, .nB = 50000, .df = 99998, .mA = 1, .mB = 0, .sdA = 0.01, .sdB = 0.01,
        .sd = 2.2360680, .Cd = 0.4472136, .signif = 0}},
      // The largest sizes whose degrees of freedom still fit 32 bits.
      {"largest degrees of freedom",
       {.mA = "1", .mB = "0", .dispA = "1", .dispB = "1", .nA = "2147483647", .nB = "2"},
       {{Edit7, "     1.000"}, {Edit8, "     1.000"},
        {Edit10, kAny}, {Edit15, kAny}, {Edit9, kAny}},
       "",
       {.nA = 2147483647, .nB = 2, .df = 2147483647, .mA = 1, .mB = 0, .sdA = 1, .sdB = 1,
        .sd = 1, .Cd = 1, .signif = 0.15730}},
  });
}

// ------------------------------------------------------------- one group

TEST_P(CalculatorTable, OneGroup) {
  constexpr auto kVar = core::kVariance;
  constexpr auto kSe = core::kStandardError;
  // Group B's dispersion of 0 selects one group; its mean is then not read,
  // and the hidden size of group B is read as -1 without a message when it
  // is empty or not a whole number.
  Run({
      {"ten observations, Student",
       {.mA = "1", .mB = "abc", .dispA = "2", .dispB = "0", .nA = "10"},
       {{Edit7, "     2.000"}, {Edit8, "     0.500"}, {Edit9, "0.25852"}, {Edit10, " 0.46625"},
        {Edit15, "0.14830"}},
       "",
       {.nA = 10, .nB = -1, .df = 9, .mA = 1, .mB = 0, .sdA = 2, .sdB = 0, .sd = 2, .Cd = 0.5,
        .signif = 0.14830},
       {}, {Edit2}},
      {"ten observations, Gauss",
       {.mA = "1", .mB = "abc", .dispA = "2", .dispB = "0", .nA = "10", .principle = kGauss},
       {{Edit7, "     2.000"}, {Edit8, "     0.500"}, {Edit9, "0.35261"}, {Edit10, " 0.24254"},
        {Edit15, "0.11385"}},
       "",
       {.nA = 10, .nB = -1, .df = 9, .mA = 1, .mB = 0, .sdA = 2, .sdB = 0, .sd = 2, .Cd = 0.5,
        .signif = 0.11385},
       {}, {Edit2}},
      {"variance, Student",
       {.mode = kVar, .mA = "1", .dispA = "4", .dispB = "0", .nA = "10"},
       {{Edit7, "     2.000"}, {Edit8, "     0.500"}, {Edit9, "0.25852"}, {Edit10, " 0.46625"},
        {Edit15, "0.14830"}},
       "",
       {.nA = 10, .nB = -1, .df = 9, .mA = 1, .mB = 0, .sdA = 4, .sdB = 0, .sd = 2, .Cd = 0.5,
        .signif = 0.14830}},
      {"variance, Gauss",
       {.mode = kVar, .mA = "1", .dispA = "4", .dispB = "0", .nA = "10", .principle = kGauss},
       {{Edit7, "     2.000"}, {Edit8, "     0.500"}, {Edit9, "0.35261"}, {Edit10, " 0.24254"},
        {Edit15, "0.11385"}},
       "",
       {.nA = 10, .nB = -1, .df = 9, .mA = 1, .mB = 0, .sdA = 4, .sdB = 0, .sd = 2, .Cd = 0.5,
        .signif = 0.11385}},
      // Standard error 0.5 with 16 observations: sd = 2, u = 2.
      {"standard error, Student",
       {.mode = kSe, .mA = "1", .dispA = "0.5", .dispB = "0", .nA = "16"},
       {{Edit7, "     2.000"}, {Edit8, "     0.500"}, {Edit9, "0.44920"}, {Edit10, " 0.45883"},
        {Edit15, "0.06395"}},
       "",
       {.nA = 16, .nB = -1, .df = 15, .mA = 1, .mB = 0, .sdA = 0.5, .sdB = 0, .sd = 2, .Cd = 0.5,
        .signif = 0.06395}},
      {"standard error, Gauss",
       {.mode = kSe, .mA = "1", .dispA = "0.5", .dispB = "0", .nA = "16", .principle = kGauss},
       {{Edit7, "     2.000"}, {Edit8, "     0.500"}, {Edit9, "0.51601"}, {Edit10, " 0.24254"},
        {Edit15, "0.04550"}},
       "",
       {.nA = 16, .nB = -1, .df = 15, .mA = 1, .mB = 0, .sdA = 0.5, .sdB = 0, .sd = 2, .Cd = 0.5,
        .signif = 0.04550}},
      // 29 degrees of freedom: the critical value is searched.
      {"thirty observations, Student",
       {.mA = "1", .dispA = "2", .dispB = "0", .nA = "30"},
       {{Edit7, "     2.000"}, {Edit8, "     0.500"}, {Edit9, "0.75326"}, {Edit10, " 0.45330"},
        {Edit15, "0.01044"}},
       "",
       {.nA = 30, .nB = -1, .df = 29, .mA = 1, .mB = 0, .sdA = 2, .sdB = 0, .sd = 2, .Cd = 0.5,
        .signif = 0.01044}},
      {"thirty observations, Gauss",
       {.mA = "1", .dispA = "2", .dispB = "0", .nA = "30", .principle = kGauss},
       {{Edit7, "     2.000"}, {Edit8, "     0.500"}, {Edit9, "0.78191"}, {Edit10, " 0.24254"},
        {Edit15, "0.00617"}},
       "",
       {.nA = 30, .nB = -1, .df = 29, .mA = 1, .mB = 0, .sdA = 2, .sdB = 0, .sd = 2, .Cd = 0.5,
        .signif = 0.00617}},
      // Same size checked: nA = 2, one degree of freedom, tabulated 12.706;
      // all five outputs are written, r without the sizes not given.
      {"same size box checked, Student",
       {.mA = "1", .dispA = "2", .dispB = "0", .nA = "abc", .sameSize = true},
       {{Edit7, "     2.000"}, {Edit8, "     0.500"}, {Edit9, "0.05015"}, {Edit10, " 0.24254"},
        {Edit15, "0.60817"}},
       "",
       {.nA = 2, .nB = 2, .df = 1, .mA = 1, .mB = 0, .sdA = 2, .sdB = 0, .sd = 2, .Cd = 0.5,
        .signif = 0.60817},
       {}, {Edit5, Edit6}},
      {"same size box checked, Gauss",
       {.mA = "1", .dispA = "2", .dispB = "0", .sameSize = true, .principle = kGauss},
       {{Edit7, "     2.000"}, {Edit8, "     0.500"}, {Edit9, "0.10895"}, {Edit10, " 0.24254"},
        {Edit15, "0.47950"}},
       "",
       {.nA = 2, .nB = 2, .df = 1, .mA = 1, .mB = 0, .sdA = 2, .sdB = 0, .sd = 2, .Cd = 0.5,
        .signif = 0.47950}},
      {"negative mean, Student",
       {.mA = "-1", .dispA = "2", .dispB = "0", .nA = "10"},
       {{Edit7, "     2.000"}, {Edit8, "    -0.500"}, {Edit9, "0.25852"}, {Edit10, "-0.46625"},
        {Edit15, "0.14830"}},
       "",
       {.nA = 10, .nB = -1, .df = 9, .mA = -1, .mB = 0, .sdA = 2, .sdB = 0, .sd = 2, .Cd = -0.5,
        .signif = 0.14830}},
      // One observation: no test. The earlier power, r and significance are
      // emptied, and the record's significance becomes not a number.
      {"one observation",
       {.mA = "1", .dispA = "2", .dispB = "0", .nA = "1"},
       {{Edit7, "     2.000"}, {Edit8, "     0.500"}, {Edit9, ""}, {Edit10, ""}, {Edit15, ""}},
       "",
       {.nA = 1, .nB = -1, .df = 0, .mA = 1, .mB = 0, .sdA = 2, .sdB = 0, .sd = 2, .Cd = 0.5,
        .signif = kNaN}},
      // Values wider than the field are written whole.
      {"huge d",
       {.mA = "1e15", .dispA = "1", .dispB = "0", .nA = "1"},
       {{Edit7, "     1.000"}, {Edit8, "1000000000000000.000"}, {Edit9, ""}, {Edit10, ""},
        {Edit15, ""}},
       "",
       {.nA = 1, .nB = -1, .df = 0, .mA = 1e15, .mB = 0, .sdA = 1, .sdB = 0, .sd = 1, .Cd = 1e15,
        .signif = kNaN}},
      {"hugely negative d",
       {.mA = "-1e14", .dispA = "1", .dispB = "0", .nA = "1"},
       {{Edit7, "     1.000"}, {Edit8, "-100000000000000.000"}, {Edit9, ""}, {Edit10, ""},
        {Edit15, ""}},
       "",
       {.nA = 1, .nB = -1, .df = 0, .mA = -1e14, .mB = 0, .sdA = 1, .sdB = 0, .sd = 1,
        .Cd = -1e14, .signif = kNaN}},
      {"largest size",
       {.mA = "1", .dispA = "2", .dispB = "0", .nA = "2147483647"},
       {{Edit7, "     2.000"}, {Edit8, "     0.500"},
        {Edit9, kAny}, {Edit10, kAny}, {Edit15, kAny}},
       "",
       {.nA = 2147483647, .nB = -1, .df = 2147483646, .mA = 1, .mB = 0, .sdA = 2, .sdB = 0,
        .sd = 2, .Cd = 0.5, .signif = 0}},
  });
}

// ------------------------------------------------------- from a t value

// What a computation from a t value leaves in the record: its own d, sizes
// (0 where not given), degrees of freedom and significance, and no summary data.
Fields FromT(std::int32_t nA, std::int32_t nB, std::int32_t df, double d, double signif) {
  return {.nA = nA, .nB = nB, .df = df, .mA = 0, .mB = 0, .sdA = 0, .sdB = 0, .sd = 0, .Cd = d,
          .signif = signif};
}

TEST_P(CalculatorTable, FromTValue) {
  constexpr auto kT = Page::TValue;
  // Edit7 is never written.
  Run({
      {"same size, 30 degrees of freedom",
       {.page = kT, .t = "2.5", .df = "30", .n1 = "x", .n2 = "x", .tSameSize = true},
       {{Edit8, "     0.884"}, {Edit10, " 0.41523"}, {Edit9, "0.67483"}, {Edit15, "0.01812"}},
       "", FromT(0, 0, 30, 5 / std::sqrt(32.0), 0.01812), {}, {Edit13, Edit14}},
      {"sizes 10 and 22",
       {.page = kT, .t = "2.5", .df = "x", .n1 = "10", .n2 = "22"},
       {{Edit8, "     0.953"}, {Edit10, " 0.41523"}, {Edit9, "0.67483"}, {Edit15, "0.01812"}},
       "", FromT(10, 22, 30, 2.5 * std::sqrt(0.1 + 1 / 22.0), 0.01812)},
      {"negative t",
       {.page = kT, .t = "-2.5", .df = "30", .tSameSize = true},
       {{Edit8, "    -0.884"}, {Edit10, "-0.41523"}, {Edit9, "0.67483"}, {Edit15, "0.01812"}},
       "", FromT(0, 0, 30, -5 / std::sqrt(32.0), 0.01812)},
      {"t of 0",
       {.page = kT, .t = "0", .df = "30", .tSameSize = true},
       {{Edit8, "     0.000"}, {Edit10, " 0.00000"}, {Edit9, "0.05000"}, {Edit15, "1.00000"}},
       "", FromT(0, 0, 30, 0, 1)},
      // One sample of df + 1 observations: d = t / sqrt(df + 1).
      {"one group",
       {.page = kT, .t = "2.5", .df = "9", .n1 = "x", .n2 = "x", .tGroups = kOneGroup},
       {{Edit8, "     0.791"}, {Edit10, " 0.64018"}, {Edit9, "0.59191"}, {Edit15, "0.03386"}},
       "", FromT(10, 0, 9, 2.5 / std::sqrt(10.0), 0.03386), {}, {CheckBox2, Edit13, Edit14}},
      // The t of mean 1, sd 2 and 10 observations gives what the first tab does.
      {"one group, as on the first tab",
       {.page = kT, .t = "1.5811388", .df = "9", .tGroups = kOneGroup},
       {{Edit8, "     0.500"}, {Edit10, " 0.46625"}, {Edit9, "0.25852"}, {Edit15, "0.14830"}},
       "", FromT(10, 0, 9, 0.5, 0.14830)},
      {"sizes 1 and 2, one degree of freedom",
       {.page = kT, .t = "2.5", .n1 = "1", .n2 = "2"},
       {{Edit8, "     3.062"}, {Edit10, " 0.92848"}, {Edit9, "0.05199"}, {Edit15, "0.24224"}},
       "", FromT(1, 2, 1, 2.5 * std::sqrt(1.5), 0.24224)},
      {"largest degrees of freedom",
       {.page = kT, .t = "2.5", .df = "2147483647", .tSameSize = true},
       {{Edit8, "     0.000"}, {Edit10, " 0.00005"}, {Edit9, "0.70542"}, {Edit15, "0.01242"}},
       "", FromT(0, 0, 2147483647, 5 / std::sqrt(2147483649.0), 0.01242)},
  });
}

// ------------------------------------------------------------- failures

// Conversion errors end the computation at the read: no output is written,
// and the record keeps what the first-tab reading had stored before it.
TEST_P(CalculatorTable, ConversionErrors) {
  constexpr auto kT = Page::TValue;
  Run({
      {"empty mean of group A",
       {.mA = "", .mB = "8", .dispA = "2", .dispB = "2", .nA = "10", .nB = "10"},
       {}, "'' is not a valid floating point value",
       {.nA = 2, .nB = 2}},
      {"dispersion of group A",
       {.mA = "10", .mB = "8", .dispA = "x", .dispB = "2", .nA = "10", .nB = "10"},
       {}, "'x' is not a valid floating point value",
       {.nA = 2, .nB = 2, .mA = 10}},
      {"dispersion of group B",
       {.mA = "10", .mB = "8", .dispA = "2", .dispB = "2..", .nA = "10", .nB = "10"},
       {}, "'2..' is not a valid floating point value",
       {.nA = 2, .nB = 2, .mA = 10, .sdA = 2}},
      {"mean of group B",
       {.mA = "10", .mB = "1 000", .dispA = "2", .dispB = "2", .nA = "10", .nB = "10"},
       {}, "'1 000' is not a valid floating point value",
       {.nA = 2, .nB = 2, .mA = 10, .sdA = 2, .sdB = 2}},
      {"size of group A not a whole number",
       {.mA = "10", .mB = "8", .dispA = "2", .dispB = "2", .nA = "1.5", .nB = "10"},
       {}, "'1.5' is not a valid integer value",
       {.nA = 2, .nB = 2, .mA = 10, .mB = 8, .sdA = 2, .sdB = 2}},
      {"size of one group not a whole number",
       {.mA = "1", .dispA = "2", .dispB = "0", .nA = "ten"},
       {}, "'ten' is not a valid integer value",
       {.nA = 2, .nB = 2, .mA = 1, .mB = 0, .sdA = 2, .sdB = 0}},
      {"size of group B not a whole number",
       {.mA = "10", .mB = "8", .dispA = "2", .dispB = "2", .nA = "10", .nB = "many"},
       {}, "'many' is not a valid integer value",
       {.nA = 10, .nB = 2, .mA = 10, .mB = 8, .sdA = 2, .sdB = 2}},
      {"size of group B beyond 32 bits",
       {.mA = "10", .mB = "8", .dispA = "2", .dispB = "2", .nA = "10", .nB = "2147483648"},
       {}, "'2147483648' is not a valid integer value",
       {.nA = 10, .nB = 2, .mA = 10, .mB = 8, .sdA = 2, .sdB = 2}},
      {"t value",
       {.page = kT, .t = "", .df = "30", .tSameSize = true},
       {}, "'' is not a valid floating point value", {}},
      // The lenient first reading gives -1 silently; the strict second one fails.
      {"degrees of freedom for two groups of the same size",
       {.page = kT, .t = "2.5", .df = "abc", .tSameSize = true},
       {}, "'abc' is not a valid integer value", {}},
      {"fractional degrees of freedom",
       {.page = kT, .t = "2.5", .df = "30.5", .tSameSize = true},
       {}, "'30.5' is not a valid integer value", {}},
      {"first group size",
       {.page = kT, .t = "2.5", .n1 = "x", .n2 = "22"},
       {}, "'x' is not a valid integer value", {}},
      {"second group size",
       {.page = kT, .t = "2.5", .n1 = "10", .n2 = ""},
       {}, "'' is not a valid integer value", {}},
      {"one group, degrees of freedom not a number",
       {.page = kT, .t = "2.5", .df = "n/a", .tGroups = kOneGroup},
       {}, "'n/a' is not a valid integer value", {}},
      {"one group, fractional degrees of freedom",
       {.page = kT, .t = "2.5", .df = "1.5", .tGroups = kOneGroup},
       {}, "'1.5' is not a valid integer value", {}},
  });
}

// Sizes and degrees of freedom that give no meaningful result are refused
// before any output, like a conversion error.
TEST_P(CalculatorTable, Refusals) {
  constexpr auto kT = Page::TValue;
  constexpr auto kVar = core::kVariance;
  constexpr auto kSe = core::kStandardError;
  Run({
      {"negative size, Gauss",
       {.mA = "10", .mB = "8", .dispA = "2", .dispB = "2", .nA = "-5", .nB = "3",
        .principle = kGauss},
       {}, kTooFewObservations,
       {.nA = -5, .nB = 3, .mA = 10, .mB = 8, .sdA = 2, .sdB = 2}},
      {"empty size of group B",
       {.mA = "10", .mB = "8", .dispA = "2", .dispB = "2", .nA = "2", .nB = ""},
       {}, kTooFewObservations,
       {.nA = 2, .nB = -1, .mA = 10, .mB = 8, .sdA = 2, .sdB = 2}},
      {"size 0 of group A",
       {.mode = kSe, .mA = "10", .mB = "8", .dispA = "1", .dispB = "1", .nA = "0", .nB = "10"},
       {}, kTooFewObservations,
       {.nA = 0, .nB = 10, .mA = 10, .mB = 8, .sdA = 1, .sdB = 1}},
      {"one group of no observations",
       {.mode = kSe, .mA = "1", .dispA = "2", .dispB = "0", .nA = "0"},
       {}, kTooFewObservations,
       {.nA = 0, .nB = -1, .mA = 1, .mB = 0, .sdA = 2, .sdB = 0}},
      {"one group of a negative size",
       {.mA = "1", .dispA = "2", .dispB = "0", .nA = "-3"},
       {}, kTooFewObservations,
       {.nA = -3, .nB = -1, .mA = 1, .mB = 0, .sdA = 2, .sdB = 0}},
      {"sizes 1 and 1",
       {.mA = "10", .mB = "8", .dispA = "2", .dispB = "2", .nA = "1", .nB = "1"},
       {}, kTooFewDf,
       {.nA = 1, .nB = 1, .mA = 10, .mB = 8, .sdA = 2, .sdB = 2}},
      {"degrees of freedom beyond 32 bits",
       {.mA = "10", .mB = "8", .dispA = "2", .dispB = "2", .nA = "2147483647", .nB = "3"},
       {}, kTooManyDf,
       {.nA = 2147483647, .nB = 3, .mA = 10, .mB = 8, .sdA = 2, .sdB = 2}},
      // Negative dispersions, in every kind, group A's whatever the number of
      // groups; group B's of 0 is the sign of one group.
      {"negative variances, Gauss",
       {.mode = kVar, .mA = "10", .mB = "8", .dispA = "-1", .dispB = "1", .nA = "100",
        .nB = "2", .principle = kGauss},
       {}, kNegativeDispersion,
       {.nA = 100, .nB = 2, .mA = 10, .mB = 8, .sdA = -1, .sdB = 1}},
      {"negative dispersion of group B",
       {.mA = "1", .mB = "abc", .dispA = "2", .dispB = "-3", .nA = "10", .nB = "4"},
       {}, kNegativeDispersion,
       {.nA = 10, .nB = 4, .mA = 1, .mB = 0, .sdA = 2, .sdB = -3}, {}, {Edit2}},
      {"one group, negative standard deviation",
       {.mA = "1", .dispA = "-2", .dispB = "0", .nA = "10"},
       {}, kNegativeDispersion,
       {.nA = 10, .nB = -1, .mA = 1, .mB = 0, .sdA = -2, .sdB = 0}},
      {"one group, negative standard error",
       {.mode = kSe, .mA = "1", .dispA = "-0.5", .dispB = "0", .nA = "16"},
       {}, kNegativeDispersion,
       {.nA = 16, .nB = -1, .mA = 1, .mB = 0, .sdA = -0.5, .sdB = 0}},
      {"one group, negative variance, Student",
       {.mode = kVar, .mA = "1", .dispA = "-4", .dispB = "0", .nA = "10"},
       {}, kNegativeDispersion,
       {.nA = 10, .nB = -1, .mA = 1, .mB = 0, .sdA = -4, .sdB = 0}},
      {"one group, negative variance, Gauss",
       {.mode = kVar, .mA = "1", .dispA = "-4", .dispB = "0", .nA = "10", .principle = kGauss},
       {}, kNegativeDispersion,
       {.nA = 10, .nB = -1, .mA = 1, .mB = 0, .sdA = -4, .sdB = 0}},
      {"one observation, negative variance",
       {.mode = kVar, .mA = "1", .dispA = "-4", .dispB = "0", .nA = "1"},
       {}, kNegativeDispersion,
       {.nA = 1, .nB = -1, .mA = 1, .mB = 0, .sdA = -4, .sdB = 0}},
      {"two groups, negative variance, Student",
       {.mode = kVar, .mA = "10", .mB = "8", .dispA = "-100", .dispB = "1", .nA = "10",
        .nB = "10"},
       {}, kNegativeDispersion,
       {.nA = 10, .nB = 10, .mA = 10, .mB = 8, .sdA = -100, .sdB = 1}},
      {"two groups, negative variance, Gauss",
       {.mode = kVar, .mA = "10", .mB = "8", .dispA = "-100", .dispB = "1", .nA = "10",
        .nB = "10", .principle = kGauss},
       {}, kNegativeDispersion,
       {.nA = 10, .nB = 10, .mA = 10, .mB = 8, .sdA = -100, .sdB = 1}},
      {"t value, first size 0",
       {.page = kT, .t = "2.5", .n1 = "0", .n2 = "22"},
       {}, kTooFewObservations, {}},
      {"t value, negative second size",
       {.page = kT, .t = "2.5", .n1 = "10", .n2 = "-1"},
       {}, kTooFewObservations, {}},
      {"t value, sizes 1 and 1",
       {.page = kT, .t = "2.5", .n1 = "1", .n2 = "1"},
       {}, kTooFewDf, {}},
      {"t value, sizes beyond 32-bit degrees of freedom",
       {.page = kT, .t = "2.5", .n1 = "2147483647", .n2 = "2147483647"},
       {}, kTooManyDf, {}},
      {"t value, one group, empty degrees of freedom",
       {.page = kT, .t = "2.5", .df = "", .tGroups = kOneGroup},
       {}, kTooFewDf, {}},
      {"t value, one group, 0 degrees of freedom",
       {.page = kT, .t = "2.5", .df = "0", .tGroups = kOneGroup},
       {}, kTooFewDf, {}},
      {"t value, same size, 0 degrees of freedom",
       {.page = kT, .t = "0", .df = "0", .tSameSize = true},
       {}, kTooFewDf, {}},
      {"t value, same size, negative degrees of freedom",
       {.page = kT, .t = "2.5", .df = "-2", .tSameSize = true},
       {}, kTooFewDf, {}},
  });
}

// Floating-point faults end the computation at the faulting step; what was
// written before stays, in the window and in the record.
TEST_P(CalculatorTable, FloatingPointFaults) {
  constexpr auto kSe = core::kStandardError;
  Run({
      {"one group, sd 0",
       {.mA = "1", .dispA = "0", .dispB = "0", .nA = "10"},
       {{Edit7, "     0.000"}}, kZeroDivide,
       {.nA = 10, .nB = -1, .mA = 1, .mB = 0, .sdA = 0, .sdB = 0, .sd = 0}},
      {"one group, mean 0 and sd 0",
       {.mA = "0", .dispA = "0", .dispB = "0", .nA = "10"},
       {{Edit7, "     0.000"}}, kInvalidOp,
       {.nA = 10, .nB = -1, .mA = 0, .mB = 0, .sdA = 0, .sdB = 0, .sd = 0}},
      {"one group, standard error 0",
       {.mode = kSe, .mA = "1", .dispA = "0", .dispB = "0", .nA = "10"},
       {{Edit7, "     0.000"}}, kZeroDivide,
       {.nA = 10, .nB = -1, .mA = 1, .mB = 0, .sdA = 0, .sdB = 0, .sd = 0}},
      // Group B's tiny dispersion squares to 0, and so does the pooled sd.
      {"two groups, pooled sd 0",
       {.mA = "10", .mB = "8", .dispA = "0", .dispB = "1e-200", .nA = "10", .nB = "10"},
       {{Edit7, "     0.000"}}, kZeroDivide,
       {.nA = 10, .nB = 10, .mA = 10, .mB = 8, .sdA = 0, .sdB = 1e-200, .sd = 0}},
      // d is written, then t squared overflows in r: the power and the
      // significance are emptied, not left from before.
      {"two groups, mean 1e154",
       {.mA = "1e154", .mB = "0", .dispA = "1", .dispB = "1", .nA = "10", .nB = "10"},
       {{Edit7, "     1.000"}, {Edit8, kAny}}, kOverflow,
       {.nA = 10, .nB = 10, .df = 18, .mA = 1e154, .mB = 0, .sdA = 1, .sdB = 1, .sd = 1,
        .Cd = 1e154}},
      {"two groups, difference of the means overflows",
       {.mA = "1e308", .mB = "-1e308", .dispA = "1", .dispB = "1", .nA = "10", .nB = "10"},
       {{Edit7, "     1.000"}}, kOverflow,
       {.nA = 10, .nB = 10, .mA = 1e308, .mB = -1e308, .sdA = 1, .sdB = 1, .sd = 1}},
      // The pooled sd is stored before the standard error of the difference is
      // formed, so it stays when that faults.
      {"two groups, standard error overflows",
       {.mA = "10", .mB = "8", .dispA = "1e200", .dispB = "1", .nA = "1", .nB = "2"},
       {}, kOverflow,
       {.nA = 1, .nB = 2, .mA = 10, .mB = 8, .sdA = 1e200, .sdB = 1, .sd = 1}},
      // The record has this computation's d before r overflows.
      {"t value, t squared overflows",
       {.page = Page::TValue, .t = "1e200", .df = "30", .tSameSize = true},
       {}, kOverflow, FromT(0, 0, 30, 2e200 / std::sqrt(32.0), 0.123)},
  });
}

// clang-format on

// A failure that one field's text caused names that field, so that the
// window can put the focus there; the others name none.
TEST_P(CalculatorTable, FailuresNameTheFieldTheyCameFrom) {
  constexpr auto kT = Page::TValue;
  const struct {
    const char* name;
    Inputs in;
    std::optional<Edit> field;
  } cases[] = {
      {"empty mean of group A", {.mA = "", .mB = "8", .dispA = "2", .dispB = "2"}, Edit1},
      {"mean of group B", {.mA = "1", .mB = "x", .dispA = "2", .dispB = "2"}, Edit2},
      {"dispersion of group B", {.mA = "1", .mB = "8", .dispA = "2", .dispB = "2,,"}, Edit4},
      {"size of group A", {.mA = "1", .mB = "8", .dispA = "2", .dispB = "2", .nA = "ti"}, Edit5},
      {"empty size of group B",
       {.mA = "1", .mB = "8", .dispA = "2", .dispB = "2", .nA = "10", .nB = ""},
       Edit6},
      {"size of group A of 0",
       {.mA = "1", .mB = "8", .dispA = "2", .dispB = "2", .nA = "0", .nB = "10"},
       Edit5},
      {"negative dispersion of group A",
       {.mA = "1", .mB = "8", .dispA = "-2", .dispB = "2", .nA = "10", .nB = "10"},
       Edit3},
      {"t value", {.page = kT, .t = "t", .df = "30", .tSameSize = true}, Edit11},
      {"degrees of freedom", {.page = kT, .t = "2", .df = "30.5", .tSameSize = true}, Edit12},
      {"degrees of freedom of 0", {.page = kT, .t = "2", .df = "0", .tSameSize = true}, Edit12},
      {"one group, empty degrees of freedom", {.page = kT, .t = "2", .tGroups = kOneGroup}, Edit12},
      {"second size", {.page = kT, .t = "2", .n1 = "10", .n2 = "x"}, Edit14},
      {"first size of 0", {.page = kT, .t = "2", .n1 = "0", .n2 = "10"}, Edit13},
      // Several fields together, or the arithmetic: no one field to blame.
      {"sizes 1 and 1", {.page = kT, .t = "2", .n1 = "1", .n2 = "1"}, std::nullopt},
      {"overflow", {.page = kT, .t = "1e200", .df = "30", .tSameSize = true}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeWindow window = MakeWindow(c.in, GetParam());
    CalcRecord record;
    try {
      testsupport::Button3Click(window, record);
      ADD_FAILURE() << "no failure";
    } catch (const std::exception& error) {
      const std::optional<Edit> field = core::FieldOf(error);
      EXPECT_EQ(field.has_value(), c.field.has_value());
      if (field && c.field) {
        EXPECT_EQ(core::Name(*field), core::Name(*c.field));
      }
    }
  }
}

// ------------------------------------------------------ decimal separator

struct SeparatorCase {
  const char* dispersion;
  char separator;
  const char* edit7;  // nullptr: the text is rejected
};

TEST(DecimalSeparator, InputsFollowTheUserSeparatorOutputsAlwaysShowAPoint) {
  const SeparatorCase cases[] = {
      {"2,5", ',', "     2.500"},
      {"2.5", ',', nullptr},
      {"2,5", '.', nullptr},
      {"2.5", '.', "     2.500"},
      // An output text pasted back into an input, leading blanks and all.
      {"     2.500", '.', "     2.500"},
      {"     2.500", ',', nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.dispersion + "\" with separator '" + c.separator + "'");
    FakeWindow window;
    window.separator = c.separator;
    window.texts = {{Edit1, "5"}, {Edit3, c.dispersion}, {Edit4, "0"}, {Edit5, "10"}};
    CalcRecord record;
    const Outcome outcome = Compute(window, record);
    if (c.edit7) {
      EXPECT_EQ(outcome.error, "");
      EXPECT_EQ(window.texts[Edit7], c.edit7);
      EXPECT_EQ(record.sdA, 2.5);
    } else {
      EXPECT_EQ(outcome.error,
                std::string("'") + c.dispersion + "' is not a valid floating point value");
      EXPECT_EQ(window.writes.size(), 5u);  // every output emptied
      for (const auto& write : window.writes) EXPECT_EQ(write.second, "");
      EXPECT_TRUE(record.Failed);
    }
  }
}

// ----------------------------------------------------- across computations

// "&Gem" after a run of computations logs the last one's own figures, never a
// value of an earlier one on the other tab. Reference values: scipy 1.10,
// 2 * stats.t.sf(t, df) for the significance, d as the formulas give it
// (two groups: sd 2.65396, d 0.75359, p 0.07782; one group: d 0.5,
// p 0.14830; t(38) = 2.41 from 20 and 20: d 0.76211, p 0.02090; t 2.5 with
// 9 df for one group: d 0.79057, p 0.03386).
struct LogCase {
  const char* name;
  std::vector<Inputs> computations;  // in order, each on its own tab
  std::string line;                  // the line of "&Gem" afterwards, numbered 1
};

TEST_P(CalculatorTable, LogLineBelongsToTheLastComputation) {
  constexpr auto kT = Page::TValue;
  const Inputs twoGroups = {
      .mA = "10", .mB = "8", .dispA = "2", .dispB = "3", .nA = "10", .nB = "15"};
  const Inputs twoGroupsSameSize = {
      .mA = "10", .mB = "8", .dispA = "2", .dispB = "3", .nA = "10", .nB = "15", .sameSize = true};
  // Edit6 empty and hidden, as the window leaves it for one group.
  const Inputs oneGroup = {.mA = "1", .dispA = "2", .dispB = "0", .nA = "10"};
  const Inputs oneGroupSameSize = {.mA = "1", .dispA = "2", .dispB = "0", .sameSize = true};
  const Inputs tSizes = {.page = kT, .t = "2.41", .df = "7", .n1 = "20", .n2 = "20"};
  const Inputs tDegrees = {
      .page = kT, .t = "2.41", .df = "38", .n1 = "20", .n2 = "20", .tSameSize = true};
  const Inputs tOneGroup = {
      .page = kT, .t = "2.5", .df = "9", .n1 = "20", .n2 = "20", .tGroups = kOneGroup};
  const std::string twoGroupsLine =
      "  1  10.000   8.000    2.000    3.000   10   15     2.654     0.754   0.07782";
  const std::string tSizesLine =
      "  1                                     20   20               0.762   0.02090";
  const std::string oneGroupLine =
      "  1   1.000   0.000    2.000    0.000   10          2.000     0.500   0.14830";
  const LogCase cases[] = {
      {"two groups", {twoGroups}, twoGroupsLine},
      {"two groups, sizes not given",
       {twoGroupsSameSize},
       "  1  10.000   8.000    2.000    3.000               2.550     0.784"},
      {"one group: no size of group B", {oneGroup}, oneGroupLine},
      {"one group, size not given",
       {oneGroupSameSize},
       "  1   1.000   0.000    2.000    0.000               2.000     0.500"},
      {"t value from two sizes", {tSizes}, tSizesLine},
      {"t value from degrees of freedom: no sizes",
       {tDegrees},
       "  1                                                           0.762   0.02090"},
      {"t value from one group: n is df + 1",
       {tOneGroup},
       "  1                                     10                    0.791   0.03386"},
      {"tab 1, then tab 2", {twoGroups, tSizes}, tSizesLine},
      {"tab 2, then tab 1", {tSizes, twoGroups}, twoGroupsLine},
      {"tab 2, then one group on tab 1", {tDegrees, oneGroup}, oneGroupLine},
      {"one group, then tab 2", {oneGroup, tSizes}, tSizesLine},
  };
  for (const LogCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", separator '" + GetParam() + "'");
    CalcRecord record;
    for (const Inputs& in : c.computations) {
      FakeWindow window = MakeWindow(in, GetParam());
      ASSERT_EQ(Compute(window, record).error, "");
    }
    EXPECT_EQ(core::ResultLine(record), c.line);
  }
}

// A run of one observation after a full result must not leave the earlier
// power, r and significance beside the new inputs.
TEST(RecordAcrossComputations, OneObservationClearsTheEarlierTest) {
  FakeWindow window;
  window.texts = {{Edit1, "1"}, {Edit3, "2"}, {Edit4, "0"}, {Edit5, "10"}};
  CalcRecord record;
  ASSERT_EQ(Compute(window, record).error, "");
  ASSERT_EQ(window.texts[Edit9], "0.25852");

  window.texts[Edit5] = "1";
  ASSERT_EQ(Compute(window, record).error, "");
  EXPECT_EQ(window.texts[Edit9], "");
  EXPECT_EQ(window.texts[Edit10], "");
  EXPECT_EQ(window.texts[Edit15], "");
  EXPECT_TRUE(std::isnan(record.signif));
  EXPECT_FALSE(std::signbit(record.signif));  // shown as "+NAN" in a result line
}

// ------------------------------------------------------------ details

// What "&Beregn" hands the details window: the inputs the computation used,
// with the power it showed; nothing after a failure.
struct DetailsCase {
  const char* name;
  Inputs in;
  effect::Design design;
  bool sizesKnown;
  double d, t, df, nA, nB;  // t, df and the sizes only where sizesKnown
  effect::Principle principle;
  bool powerShown;  // in Edit9, and handed over as the program's power
};

TEST(Details, InputsOfTheComputation) {
  using effect::Design;
  using effect::Principle;
  Inputs twoGroups;
  twoGroups.mA = "10";
  twoGroups.mB = "8";
  twoGroups.dispA = "2";
  twoGroups.dispB = "3";
  twoGroups.nA = "10";
  twoGroups.nB = "15";
  Inputs sameSize = twoGroups;
  sameSize.sameSize = true;
  Inputs gauss = twoGroups;
  gauss.principle = kGauss;
  Inputs oneGroup;
  oneGroup.mA = "1";
  oneGroup.dispA = "2";
  oneGroup.dispB = "0";
  oneGroup.nA = "10";
  Inputs oneGroupSameSize = oneGroup;
  oneGroupSameSize.sameSize = true;
  Inputs oneObservation = oneGroup;
  oneObservation.nA = "1";
  Inputs tOneGroup;
  tOneGroup.page = Page::TValue;
  tOneGroup.t = "1.5811388";
  tOneGroup.df = "9";
  tOneGroup.tGroups = kOneGroup;
  Inputs tDegrees;
  tDegrees.page = Page::TValue;
  tDegrees.t = "-2.5";
  tDegrees.df = "30";
  tDegrees.tSameSize = true;
  Inputs tSizes;
  tSizes.page = Page::TValue;
  tSizes.t = "2.5";
  tSizes.n1 = "10";
  tSizes.n2 = "15";

  // The pooled sd of 2 and 3 over 10 and 15 is 2.65237; d = 2 / that.
  const double d = 2 / std::sqrt((9 * 4.0 + 14 * 9.0) / 23);
  const double t = d / std::sqrt(1 / 10.0 + 1 / 15.0);
  const DetailsCase cases[] = {
      {"two groups", twoGroups, Design::TwoGroups, true, d, t, 23, 10, 15, Principle::Student,
       true},
      {"two groups, sizes not given (pooled as 2 and 2)", sameSize, Design::TwoGroups, false,
       2 / std::sqrt(6.5), 0, 0, 0, 0, Principle::Student, false},
      {"two groups, Gauss", gauss, Design::TwoGroups, true, d, t, 23, 10, 15, Principle::Gauss,
       true},
      {"one group", oneGroup, Design::OneGroup, true, 0.5, 0.5 * std::sqrt(10.0), 9, 10, 0,
       Principle::Student, true},
      {"one group, size not given", oneGroupSameSize, Design::OneGroup, false, 0.5, 0, 0, 0, 0,
       Principle::Student, false},
      {"one observation", oneObservation, Design::OneGroup, true, 0.5, 0.5, 0, 1, 0,
       Principle::Student, false},
      {"t value, one group", tOneGroup, Design::OneGroup, true, 0.5, 1.5811388, 9, 10, 0,
       Principle::Student, true},
      {"t value, degrees of freedom", tDegrees, Design::TwoGroups, true, -5 / std::sqrt(32.0), -2.5,
       30, 16, 16, Principle::Student, true},
      {"t value, sizes", tSizes, Design::TwoGroups, true, 2.5 * std::sqrt(1 / 10.0 + 1 / 15.0), 2.5,
       23, 10, 15, Principle::Student, true},
  };
  for (const DetailsCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeWindow window = MakeWindow(c.in, '.');
    CalcRecord record;
    std::optional<effect::Inputs> details;
    core::Button3Click(window, record, details);
    ASSERT_TRUE(details.has_value());
    EXPECT_EQ(details->design, c.design);
    EXPECT_EQ(details->sizesKnown, c.sizesKnown);
    EXPECT_EQ(details->principle, c.principle);
    EXPECT_NEAR(details->d, c.d, 1e-6);
    if (c.sizesKnown) {
      EXPECT_NEAR(details->t, c.t, 1e-6);
      EXPECT_EQ(details->df, c.df);
      EXPECT_EQ(details->nA, c.nA);
      if (c.design == Design::TwoGroups) {
        EXPECT_EQ(details->nB, c.nB);
      }
    }
    ASSERT_EQ(details->programPower.has_value(), c.powerShown);
    if (c.powerShown) {
      EXPECT_NEAR(std::stod(window.texts[Edit9]), *details->programPower, 0.5e-5);
    }
  }
}

TEST(Details, AFailedComputationLeavesNone) {
  FakeWindow window;
  window.texts = {{Edit1, "1"}, {Edit3, "2"}, {Edit4, "0"}, {Edit5, "10"}};
  CalcRecord record;
  std::optional<effect::Inputs> details;
  core::Button3Click(window, record, details);
  ASSERT_TRUE(details.has_value());

  window.texts[Edit3] = "abc";
  EXPECT_THROW(core::Button3Click(window, record, details), rtl::EConvertError);
  EXPECT_FALSE(details.has_value());

  window.texts[Edit3] = "4";
  core::Button3Click(window, record, details);
  ASSERT_TRUE(details.has_value());
  EXPECT_EQ(details->d, 0.25);
}

}  // namespace
