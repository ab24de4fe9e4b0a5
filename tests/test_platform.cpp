// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/convert.h"
#include "platform/exceptions.h"
#include "platform/format.h"
#include "platform/fpflags.h"
#include "platform/real.h"
#include "platform/report.h"
#include "platform/texttable.h"

using rtl::Real;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// ---------------------------------------------------------------- StrToFloat

struct FloatCase {
  // One input text and the separator to read it with; expected is compared exactly with EXPECT_EQ,
  // so the decimal literal must be the same double that correct rounding of the text gives, and in
  // the rejection table it is an unused 0.
  const char* text;
  char separator;
  double expected;
};

TEST(StrToFloat, ReadsNumbersWithTheGivenSeparator) {
  // Spaces around the number are allowed, a leading or trailing point needs digits on only one
  // side, and "1e-400" underflows quietly to 0 while the largest finite double still reads back
  // exactly.
  const FloatCase cases[] = {
      {"2.5", '.', 2.5},         {"2,5", ',', 2.5},
      {"  -1.25  ", '.', -1.25}, {"+3", '.', 3.0},
      {"10", ',', 10.0},         {".5", '.', 0.5},
      {"5.", '.', 5.0},          {"1e3", '.', 1000.0},
      {"1,5E-2", ',', 0.015},    {"-2.5e+1", '.', -25.0},
      {"     2.500", '.', 2.5},  {"0", '.', 0.0},
      {"1e-400", '.', 0.0},      {"1.7976931348623157e308", '.', 1.7976931348623157e308},
  };
  for (const auto& c : cases) {
    // Every case fails at the same line, so the trace adds the text and separator to any failure
    // message.
    SCOPED_TRACE(std::string("text \"") + c.text + "\" separator " + c.separator);
    EXPECT_EQ(rtl::StrToFloat(c.text, c.separator), c.expected);
  }
}

TEST(StrToFloat, RejectsWhatIsNotANumberQuotingTheText) {
  // Rejected are texts with the other separator or with grouping, a bare sign, point or exponent,
  // inner spaces, nan and inf words, hex, anything beyond the double range (1e309 is above the
  // largest double, about 1.8e308) and a leading tab, although leading spaces are allowed.
  const FloatCase cases[] = {
      {"", '.', 0},     {"   ", '.', 0},     {"2.5", ',', 0},
      {"2,5", '.', 0},  {"1.000,5", ',', 0}, {"1,000.5", '.', 0},
      {"abc", '.', 0},  {"1e", '.', 0},      {"e5", '.', 0},
      {".", '.', 0},    {"+", '.', 0},       {"--1", '.', 0},
      {"1 2", '.', 0},  {"nan", '.', 0},     {"inf", '.', 0},
      {"0x10", '.', 0}, {"1e309", '.', 0},   {"-1e999999999999", '.', 0},
      {"\t1", '.', 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    try {
      rtl::StrToFloat(c.text, c.separator);
      ADD_FAILURE() << "accepted";
    } catch (const rtl::EConvertError& e) {
      // The message quotes the text unchanged, so the empty text gives "'' is not a valid floating
      // point value"; any other exception type escapes the catch and fails the test.
      EXPECT_EQ(e.Message(), std::string("'") + c.text + "' is not a valid floating point value");
    }
  }
}

// Rounded as the C library's strtod rounds (correctly, in glibc and in
// Emscripten's musl), on a large random table: digit strings of 1 to 30
// digits with the point anywhere and exponents across the whole range
// (subnormals and beyond the range included), and every double's shortest
// round-trip digits from random bit patterns.
TEST(StrToFloat, RoundsAsStrtodOnARandomTable) {
  // A fixed seed makes the random table the same on every run; the digit and exponent draws below
  // all come from this one generator, so changing their order changes the table.
  std::mt19937_64 random(20261215);
  const auto digits = [&](std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) out += static_cast<char>('0' + random() % 10);
    return out;
  };
  int faults = 0;
  for (int i = 0; i < 100000; ++i) {
    std::string text;
    if (i % 2 == 0) {
      // Even rows build a digit string of 1 to 30 digits.
      text = digits(1 + random() % 30);
      // The point can go into any of size + 1 places, so texts such as ".123" and "123." are drawn
      // as well.
      text.insert(random() % (text.size() + 1), ".");
      if (text == ".") text = "0";
      // random() % 660 - 340 gives exponents from -340 to 319; with up to 30 digits this reaches
      // past both the subnormal range and the largest double.
      text += "e" + std::to_string(static_cast<int>(random() % 660) - 340);
    } else {
      double value = 0;
      do {
        // Odd rows take a random 64-bit pattern as a double, copied with memcpy so no aliasing
        // rule is broken, and draw again until it is finite, because StrToFloat rejects nan and
        // inf texts.
        const std::uint64_t bits = random();
        std::memcpy(&value, &bits, sizeof value);
      } while (!std::isfinite(value));
      char buffer[40];
      // A precision of 15, 16 or 17 significant digits; 17 always gives the same double back,
      // while 15 or 16 often give a nearby text that must round to a different neighbour.
      std::snprintf(buffer, sizeof buffer, "%.*g", 15 + static_cast<int>(random() % 3), value);
      text = buffer;
    }
    // strtod is the reference; an infinite result means the text overflows, and there StrToFloat
    // must throw, as for "1e309" above.
    const double expected = std::strtod(text.c_str(), nullptr);
    if (std::isinf(expected)) {
      EXPECT_THROW(rtl::StrToFloat(text, '.'), rtl::EConvertError) << text;
      continue;
    }
    std::string comma = text;
    // Only the point is swapped, so the exponent letter and sign stay, and the comma reading must
    // give the same bits as the point reading.
    std::replace(comma.begin(), comma.end(), '.', ',');
    const double read = rtl::StrToFloat(text, '.');
    const double readComma = rtl::StrToFloat(comma, ',');
    // Bits are compared rather than values, so a -0.0 against 0.0 or any one-ulp difference counts
    // as a failure.
    if (std::memcmp(&read, &expected, sizeof read) != 0 ||
        std::memcmp(&readComma, &expected, sizeof read) != 0) {
      ADD_FAILURE() << text << " read as " << read << " and " << readComma << ", strtod "
                    << expected;
      // After 21 mismatches the test stops so the output stays readable.
      if (++faults > 20) return;  // enough to see the fault
    }
  }
}

// ------------------------------------------------------ StrToInt, StrToIntDef

TEST(StrToInt, ReadsWholeNumbersInThe32BitRange) {
  // The ends of the int32 range; -2147483648 is written as -2147483647 - 1 because the literal
  // 2147483648 does not fit an int and negating it would give a wider type.
  const std::pair<const char*, std::int32_t> cases[] = {
      {"0", 0},
      {"42", 42},
      {" -7 ", -7},
      {"+15", 15},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(rtl::StrToInt(text), expected);
    // StrToIntDef returns the value itself for valid text, so its default -1 never appears here.
    EXPECT_EQ(rtl::StrToIntDef(text, -1), expected);
  }
}

TEST(StrToInt, RejectsOtherTextsAndStrToIntDefFallsBack) {
  // Decimals, exponents, one past each end of the int32 range, hex and inner spaces are all
  // rejected, and StrToIntDef returns the default for each.
  const char* cases[] = {"",    " ",   "1.5",        "1,5",         "1e3",
                         "abc", "-",   "2147483648", "-2147483649", "99999999999999999999999",
                         "1 2", "0x1F"};
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    try {
      rtl::StrToInt(text);
      ADD_FAILURE() << "accepted";
    } catch (const rtl::EConvertError& e) {
      EXPECT_EQ(e.Message(), std::string("'") + text + "' is not a valid integer value");
    }
    EXPECT_EQ(rtl::StrToIntDef(text, -1), -1);
  }
}

TEST(Conversions, AnyByteStringGetsAValueOrTheConversionError) {
  std::mt19937 random(20261214);
  const std::string alphabet = "0123456789+-.,eE \t\x80\xff\0x";
  for (int i = 0; i < 20000; ++i) {
    std::string text(random() % 40, ' ');
    for (char& ch : text) {
      // Every third text is arbitrary bytes, the others are drawn from number-like characters so
      // that near-valid texts come up often.
      ch = (i % 3 == 0) ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
    }
    for (char separator : {'.', ','}) {
      try {
        const double v = rtl::StrToFloat(text, separator);
        // The only rule for a returned value is that it is finite; a crash or any other exception
        // type fails the test.
        EXPECT_TRUE(std::isfinite(v)) << text;
      } catch (const rtl::EConvertError&) {
      }
    }
    try {
      rtl::StrToInt(text);
    } catch (const rtl::EConvertError&) {
    }
  }
  // 2^20 = 1048576 nines, far more digits than any double needs.
  const std::string huge(1 << 20, '9');
  EXPECT_THROW(rtl::StrToFloat(huge, '.'), rtl::EConvertError);  // beyond the double range
  EXPECT_THROW(rtl::StrToInt(huge), rtl::EConvertError);
  // Zero point followed by a million nines lies only 10^-1048576 below 1, so it rounds to exactly
  // 1.0 rather than overflowing or being rejected.
  EXPECT_EQ(rtl::StrToFloat("0." + huge, '.'), 1.0);
}

// ------------------------------------------------------------ number texts

TEST(FormatFixed, WritesPrintfFixedPointTexts) {
  struct Case {
    double value;
    int width, decimals;
    const char* expected;
  };
  // width is a minimum and decimals is the count after the point; NaN and infinity are written in
  // upper case with an explicit sign, which keeps the sign bit of -kNaN, and are padded like
  // numbers but never cut to a narrow width such as 3.
  const Case cases[] = {
      {2, 10, 3, "     2.000"},
      {-1, 10, 3, "    -1.000"},
      {0.57735027, 8, 5, " 0.57735"},
      {-0.57735027, 8, 5, "-0.57735"},
      {0.0030712, 7, 5, "0.00307"},
      {1, 7, 5, "1.00000"},
      {2.6545, 10, 3, "     2.655"},  // rounds the exact binary value, as printf does
      {2.0625, 8, 3, "   2.062"},     // an exact tie goes to even, as in printf
      {0.0005, 6, 3, " 0.001"},
      {-0.0, 6, 3, "-0.000"},
      {12345.678, 6, 3, "12345.678"},  // wider than the field: never cut
      {1e15, 10, 3, "1000000000000000.000"},
      {kNaN, 10, 3, "      +NAN"},
      {-kNaN, 8, 5, "    -NAN"},
      {kInf, 7, 5, "   +INF"},
      {-kInf, 10, 3, "      -INF"},
      {kNaN, 3, 1, "+NAN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(rtl::FormatFixed(c.value, c.width, c.decimals), c.expected);
  }
  // The largest double has 309 integer digits, and with the point and 3 decimals that gives 313
  // characters, far past the width 8.
  EXPECT_EQ(rtl::FormatFixed(std::numeric_limits<double>::max(), 8, 3).size(), 313u);
}

TEST(FormatInt, RightAlignsInAMinimumWidth) {
  // The width pads on the left only and never truncates, so 1000 keeps all four digits in a width
  // of 3.
  EXPECT_EQ(rtl::FormatInt(1, 3), "  1");
  EXPECT_EQ(rtl::FormatInt(-5, 3), " -5");
  EXPECT_EQ(rtl::FormatInt(1000, 3), "1000");
}

// ------------------------------------------------------- fault model

template <class Fault, class F>
void ExpectFault(F&& f, const char* message) {
  // The call must throw Fault, or a type derived from it, with exactly this message; any other
  // exception type passes through and fails the test.
  try {
    f();
    ADD_FAILURE() << "no fault, expected: " << message;
  } catch (const Fault& e) {
    EXPECT_EQ(e.Message(), message);
  }
}

TEST(FaultModel, EachFaultRaisesItsOwnException) {
  // The operands are Real, so each operation goes through the rtl operators that check the result
  // and throw; plain doubles would not throw here.
  const Real zero = 0.0, one = 1.0, big = 1e300, inf = kInf;
  ExpectFault<rtl::EZeroDivide>([&] { (void)(one / zero); }, "Floating point division by zero");
  ExpectFault<rtl::EZeroDivide>([&] { (void)(-one / zero); }, "Floating point division by zero");
  ExpectFault<rtl::EInvalidOp>([&] { (void)(zero / zero); }, "Invalid floating point operation");
  ExpectFault<rtl::EInvalidOp>([&] { (void)(inf - inf); }, "Invalid floating point operation");
  ExpectFault<rtl::EInvalidOp>([&] { (void)(zero * inf); }, "Invalid floating point operation");
  // 1e300 * 1e300 = 1e600, far above the largest double, so it overflows.
  ExpectFault<rtl::EOverflow>([&] { (void)(big * big); }, "Floating point overflow");
  ExpectFault<rtl::EOverflow>([&] { (void)(big / 1e-300); }, "Floating point overflow");
  // exp(1000) is far above the largest double, whose natural log is about 709.78.
  ExpectFault<rtl::EOverflow>([&] { (void)rtl::Exp(1000.0); }, "Floating point overflow");
  ExpectFault<rtl::EZeroDivide>([&] { (void)rtl::Ln(zero); }, "Floating point division by zero");
  ExpectFault<rtl::EInvalidOp>([&] { (void)rtl::Ln(-one); }, "Invalid floating point operation");
  // All are math errors, and all are the program's exceptions.
  EXPECT_THROW((void)(one / zero), rtl::EMathError);
  EXPECT_THROW((void)(one / zero), rtl::Exception);
}

TEST(FaultModel, UnderflowIsNotAFault) {
  // 1e-300 * 1e-300 = 1e-600 underflows to 0 without a fault.
  EXPECT_EQ((Real(1e-300) * 1e-300).value(), 0.0);
  EXPECT_EQ(rtl::Exp(-1000.0).value(), 0.0);
  // A result in the subnormal range is kept rather than flushed to zero.
  EXPECT_EQ((Real(1e-310) / 1e10).value(), 1e-320);
}

TEST(FaultModel, OrderedComparisonWithANaNIsInvalid) {
  const Real nan = kNaN, one = 1.0;
  // The ordered operators throw for a NaN on either side.
  ExpectFault<rtl::EInvalidOp>([&] { (void)(nan < one); }, "Invalid floating point operation");
  ExpectFault<rtl::EInvalidOp>([&] { (void)(one > nan); }, "Invalid floating point operation");
  ExpectFault<rtl::EInvalidOp>([&] { (void)(nan <= one); }, "Invalid floating point operation");
  ExpectFault<rtl::EInvalidOp>([&] { (void)(one >= nan); }, "Invalid floating point operation");
  EXPECT_FALSE(nan == one);  // equality is a quiet comparison
  EXPECT_TRUE(one < 2.0);
  EXPECT_TRUE(Real(kInf) > 1e308);
}

TEST(FaultModel, ANaNPassesThroughArithmeticWithoutAFault) {
  const Real nan = kNaN;
  EXPECT_TRUE(std::isnan((nan + 1.0).value()));
  EXPECT_TRUE(std::isnan((nan * 0.0).value()));
  // A NaN dividend gives NaN without a division-by-zero fault, unlike one / zero above.
  EXPECT_TRUE(std::isnan((nan / 0.0).value()));
  EXPECT_TRUE(std::isnan((2.0 / nan).value()));
  EXPECT_TRUE(std::isnan(rtl::Ln(nan).value()));
  EXPECT_TRUE(std::isnan(rtl::Exp(nan).value()));
  EXPECT_TRUE(std::isnan(rtl::Abs(nan).value()));
  // Arithmetic on an infinity that is already there is exact.
  EXPECT_EQ((Real(kInf) + 1.0).value(), kInf);
  // Dividing an infinity by zero gives the infinity back without a fault, while a finite nonzero
  // dividend faults.
  EXPECT_EQ((Real(-kInf) / 0.0).value(), -kInf);
}

TEST(FaultModel, SqrtOfANegativeNumberIsReportedAndYieldsPlusNaN) {
  std::vector<std::pair<rtl::ReportKind, std::string>> reports;
  // Each report that reaches the hook is recorded with its kind and message for the checks below.
  rtl::ScopedReportHook hook([&](rtl::ReportKind kind, const std::string& message) {
    reports.emplace_back(kind, message);
  });
  // Unlike Ln(-1), which throws, Sqrt of a negative number reports once and returns a NaN.
  const Real r = rtl::Sqrt(-4.0);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].first, rtl::ReportKind::MathError);
  EXPECT_EQ(reports[0].second, "sqrt: DOMAIN error");
  EXPECT_TRUE(std::isnan(r.value()));
  // The NaN is positive, so FormatFixed writes it as +NAN.
  EXPECT_EQ(rtl::FormatFixed(r.value(), 10, 3), "      +NAN");
  // No report for a root that exists, for -0 or for a NaN.
  EXPECT_EQ(rtl::Sqrt(4.0).value(), 2.0);
  EXPECT_EQ(rtl::Sqrt(-0.0).value(), 0.0);
  EXPECT_TRUE(std::isnan(rtl::Sqrt(kNaN).value()));
  EXPECT_EQ(reports.size(), 1u);
}

}  // namespace

// ------------------------------------------------------- fault flag watch

namespace {

#if !defined(__EMSCRIPTEN__)  // WebAssembly has no flags to watch
TEST(WatchFaults, SeesTheThreeFaultsAndGivesTheCallerItsFlagsBack) {
  struct Case {
    const char* name;
    double a, b;
    bool divide;
    bool fault;
  };
  // divide picks a / b or a * b; only division by zero, invalid and overflow count as faults,
  // while underflow and inexact do not.
  const Case cases[] = {
      {"1/0", 1.0, 0.0, true, true},           {"0/0", 0.0, 0.0, true, true},
      {"overflow", 1e300, 1e300, false, true}, {"underflow", 1e-300, 1e-300, false, false},
      {"inexact", 1.0, 3.0, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // faulted starts at the opposite of the expected answer, so a watch that never writes it fails
    // the check.
    bool faulted = !c.fault;
    const double r = rtl::WatchFaults([&] { return c.divide ? c.a / c.b : c.a * c.b; }, faulted);
    EXPECT_EQ(faulted, c.fault);
    (void)r;
  }
  // A flag the caller had raised before is there again afterwards, and the
  // watch does not count it.
  std::feclearexcept(FE_ALL_EXCEPT);
  // volatile makes the division happen at run time, so it really raises FE_DIVBYZERO before the
  // watch.
  volatile double zero = 0.0;
  volatile double inf = 1.0 / zero;
  (void)inf;
  // Starts true so the watch has to clear it for a computation that raises nothing new.
  bool faulted = true;
  (void)rtl::WatchFaults([] { return 2.0; }, faulted);
  EXPECT_FALSE(faulted);
  // The caller's divide-by-zero flag is still set after the watch.
  EXPECT_TRUE(std::fetestexcept(FE_DIVBYZERO));
  std::feclearexcept(FE_ALL_EXCEPT);
}
#endif

// WebAssembly keeps no exception flags, so a fault would pass unseen there:
// every watched computation must take the checked road instead.
TEST(WatchFaults, WithoutFlagsEveryComputationTakesTheCheckedRoad) {
#if defined(__EMSCRIPTEN__)
  EXPECT_FALSE(rtl::kFaultFlagsWatchable);
#else
  EXPECT_TRUE(rtl::kFaultFlagsWatchable);
#endif
  // runs counts how often the computation is called.
  int runs = 0;
  bool faulted = false;
  const double r = rtl::WatchFaults(
      [&] {
        ++runs;
        return 2.0;
      },
      faulted);
  if (rtl::kFaultFlagsWatchable) {
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(faulted);
    EXPECT_EQ(r, 2.0);
  } else {
    // Without flags the computation is not run at all and faulted is set, so the caller has to
    // compute again by the checked route.
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(faulted);
  }
}

#if !defined(__EMSCRIPTEN__)  // WebAssembly has no flags to watch
// Where the watch reads the flags through <cfenv> (processors without SSE,
// such as ARM): a fault inside the watched computation is seen whatever the
// caller had raised before, and afterwards the caller has exactly its own
// flags again, without the ones the computation raised.
TEST(WatchFaults, CfenvSeesAFaultInsideAndGivesTheCallerItsOwnFlags) {
  // The checks need the <cfenv> path, so the test is skipped where the watch reads the SSE
  // register.
  if (!rtl::FaultFlagWatch::kUsesCfenv) {
    GTEST_SKIP() << "the watch reads the SSE status register on this processor, not <cfenv>";
  }
  // static so the captureless lambdas below can turn into plain function pointers, and volatile so
  // each operation runs when called.
  static volatile double zero = 0.0, one = 1.0, minusOne = -1.0, big = 1e300, tiny = 1e-300;
  struct Case {
    const char* name;
    int raised;  // by the caller before
    double (*compute)();
    bool fault;
  };
  // Each case pairs flags the caller raised before with a computation whose own flags differ,
  // including faults raised inside the math library.
  const Case cases[] = {
      {"1/0", 0, [] { return one / zero; }, true},
      {"0/0 after the caller's inexact", FE_INEXACT, [] { return zero / zero; }, true},
      {"log(0) in the library", FE_UNDERFLOW, [] { return std::log(zero); }, true},
      {"sqrt(-1) in the library", 0, [] { return std::sqrt(minusOne); }, true},
      {"overflow after the caller's own overflow", FE_OVERFLOW, [] { return big * big; }, true},
      {"underflow", FE_DIVBYZERO | FE_INVALID, [] { return tiny * tiny; }, false},
      {"inexact", FE_OVERFLOW, [] { return one / 3.0; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::feclearexcept(FE_ALL_EXCEPT);
    std::feraiseexcept(c.raised);  // may raise inexact too, as an overflow does
    // Read after raising, so any inexact that came along with the caller's own flags is part of
    // before.
    const int before = std::fetestexcept(FE_ALL_EXCEPT);
    bool faulted = !c.fault;
    (void)rtl::WatchFaults(c.compute, faulted);
    const int after = std::fetestexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(faulted, c.fault);
    // The computation's flags are gone and the caller's are kept, e.g. the inexact from one / 3.0
    // does not stay behind the caller's overflow.
    EXPECT_EQ(after, before);
  }
  // Also when the computation throws after its fault.
  std::feclearexcept(FE_ALL_EXCEPT);
  // The caller's flag for this final check is underflow.
  std::feraiseexcept(FE_UNDERFLOW);
  const int before = std::fetestexcept(FE_ALL_EXCEPT);
  bool faulted = false;
  EXPECT_THROW(rtl::WatchFaults(
                   [] {
                     if (std::isinf(one / zero)) throw rtl::EZeroDivide();
                     return 0.0;
                   },
                   faulted),
               rtl::EZeroDivide);
  // The flags are handed back also when the computation leaves by an exception.
  EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), before);
  std::feclearexcept(FE_ALL_EXCEPT);
}
#endif

}  // namespace

namespace {

// A table for the clipboard: the label a user typed reaches Word as text,
// never as markup, and a cell stays one cell in both forms.
TEST(TextTable, HtmlEscapesAndKeepsOneRowPerRow) {
  rtl::TextTable table;
  // caption, header, rows and note each hold text typed by a user; the markup and separators in
  // them test the escaping.
  table.caption = "Tabel 1 <udkast>";
  table.header = {"Studie", "g"};
  table.rows = {{"<b>A & B</b> \"x\" 'y'", "0,5"}, {"to\tceller\nog linjer", "-1,2"}};
  table.note = "Note. a < b";
  const std::string html = rtl::HtmlTable(table);
  // &, <, >, " and ' are escaped as entities; in this row the first cell is aligned left and the
  // number right.
  EXPECT_NE(html.find("<td style=\"text-align:left\">&lt;b&gt;A &amp; B&lt;/b&gt; &quot;x&quot; "
                      "&#39;y&#39;</td><td style=\"text-align:right\">0,5</td>"),
            std::string::npos)
      << html;
  EXPECT_EQ(html.find("<b>"), std::string::npos);
  EXPECT_NE(html.find("<caption style=\"text-align:left\">Tabel 1 &lt;udkast&gt;</caption>"),
            std::string::npos);
  // A tab and a newline inside a cell each become one space, so the cell stays one cell in both
  // forms.
  EXPECT_NE(html.find("<td style=\"text-align:left\">to celler og linjer</td>"), std::string::npos);
  EXPECT_NE(html.find("<p>Note. a &lt; b</p>"), std::string::npos);
  std::size_t rows = 0;
  // Counts every "<tr>", searching on from one past the last one found.
  for (std::size_t at = html.find("<tr>"); at != std::string::npos;
       at = html.find("<tr>", at + 1)) {
    ++rows;
  }
  EXPECT_EQ(rows, 3u);  // the header and two rows

  // The tab text is not escaped: caption, header, rows and note each take one line ending in a
  // newline, with cells joined by tabs.
  EXPECT_EQ(rtl::TabText(table),
            "Tabel 1 <udkast>\nStudie\tg\n<b>A & B</b> \"x\" 'y'\t0,5\n"
            "to celler og linjer\t-1,2\nNote. a < b\n");
  // Non-ASCII letters pass through unchanged; only the & is escaped.
  EXPECT_EQ(rtl::HtmlEscaped("æ&ø"), "æ&amp;ø");
}

}  // namespace
