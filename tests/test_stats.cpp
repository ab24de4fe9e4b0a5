// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "platform/report.h"
#include "stats/stats.h"
#include "stats/stats_impl.h"

namespace {

using namespace stats;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::int32_t kMaxDf = std::numeric_limits<std::int32_t>::max();

// A computed value against a published one, to the digits published: the
// tolerance is half a unit in the last digit given.
struct ValueCase {
  std::string name;
  double computed;
  double expected;
  double tolerance;
};

void ExpectValues(const std::vector<ValueCase>& cases) {
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.computed, c.expected, c.tolerance);
  }
}

// A value that must come out exactly.
struct ExactCase {
  std::string name;
  double computed;
  double expected;
};

void ExpectExact(const std::vector<ExactCase>& cases) {
  for (const ExactCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.computed, c.expected);
  }
}

// ------------------------------------------------------------- known values
//
// Where the values come from. The exact functions are computed by mpmath at 30
// digits (tests/data/stats_values.py, which prints them): TDIST, BETAI and
// NORMDIST agree with them to every digit given. LNGAMMA, ERF, NORMINV, TCRIT
// and TPOWER approximate on purpose (a truncated series, a rational
// approximation, a search to 1e-5, a normal approximation of the noncentral
// t), and their constants fix the digits the program shows; for those the
// table pins each routine's own value, traced step by step by hand, and the
// script prints the exact value beside it (ERF(1) 0.84270079295, NORMINV(0.975)
// 1.9599639845, the 0.975 quantile of t on 21 df 2.0796138).

TEST(StatsValues, LogGammaIncompleteGammaAndErf) {
  ExpectValues({
      // Not exactly 0: these pin the coefficients and the order of the steps.
      {"LNGAMMA(1)", LNGAMMA(1), -3.4136e-11, 0.00005e-11},
      {"LNGAMMA(2)", LNGAMMA(2), -7.8188e-11, 0.00005e-11},
      {"LNGAMMA(0.5)", LNGAMMA(0.5), 0.5723649429134, 5e-14},
      {"ERF(0.5), series", ERF(0.5), 0.52049987607, 5e-12},
      {"ERF(1), series", ERF(1), 0.84270079004, 5e-12},
      {"ERF(2), continued fraction", ERF(2), 0.99532226475, 5e-12},
  });
}

TEST(StatsValues, IncompleteBetaAndTDistribution) {
  ExpectValues({
      {"TDIST(1, 5)", TDIST(1, 5), 0.8183912662, 5e-11},
      {"TDIST(-1, 5)", TDIST(-1, 5), 0.1816087338, 5e-11},
      {"TDIST(2, 1)", TDIST(2, 1), 0.8524163824, 5e-11},
      {"TDIST(3, 2)", TDIST(3, 2), 0.9522670169, 5e-11},
      {"TDIST(2.086, 20)", TDIST(2.086, 20), 0.9750018, 5e-8},
      {"TDIST(12.706, 1)", TDIST(12.706, 1), 0.9749996, 5e-8},
      {"BETAI(2, 3, 0.4)", BETAI(2, 3, 0.4), 0.5248000000, 5e-11},
  });
}

TEST(StatsValues, NormalDistribution) {
  ExpectValues({
      {"NORMDIST(1.96, 0, 1)", NORMDIST(1.96, 0, 1), 0.9750021, 5e-8},
      {"NORMINV(0.975)", NORMINV(0.975), 1.9599640682, 5e-11},
      {"NORMINV(0.025)", NORMINV(0.025), -1.9599640682, 5e-11},
  });
}

TEST(StatsValues, CriticalTAndPower) {
  std::vector<ValueCase> cases = {
      {"TCRIT(21, 0.12)", TCRIT(21, 0.12), 2.0794953, 5e-8},
      {"TCRIT(30, 0.12)", TCRIT(30, 0.12), 2.0422297, 5e-8},
      {"TCRIT(30, 0.2)", TCRIT(30, 0.2), 2.0423859, 5e-8},
      {"TCRIT(100000, 0.12)", TCRIT(100000, 0.12), 1.9599641, 5e-8},
      {"TPOWER(0, 20)", TPOWER(0, 20), 0.0499964, 5e-8},
      {"TPOWER(0, 1)", TPOWER(0, 1), 0.0500008, 5e-8},
      {"TPOWER(0, 21)", TPOWER(0, 21), 0.0500119, 5e-8},
      {"TPOWER(1, 30)", TPOWER(1, 30), 0.1552386, 5e-8},
      {"TPOWER(2.5, 25)", TPOWER(2.5, 25), 0.6683519, 5e-8},
  };
  // Above the table the size of the test stays within 0.00002 of 0.05.
  for (const std::int32_t df : {21, 22, 25, 30, 50, 100, 1000, 13850, 100000, kMaxDf}) {
    cases.push_back({"TPOWER(0, " + std::to_string(df) + ")", TPOWER(0, df), 0.05, 0.00002});
  }
  ExpectValues(cases);
}

// ----------------------------------------------------------- exact values

TEST(StatsExact, ErfIsOddAndZeroAtZero) {
  std::vector<ExactCase> cases = {{"ERF(0)", ERF(0), 0.0}};
  for (const double x : {1e-300, 0.1, 0.5, 1.0, 1.4, 1.5, 2.0, 6.0, 30.0, 1e10}) {
    cases.push_back({"ERF(-" + std::to_string(x) + ")", ERF(-x), -ERF(x)});
  }
  ExpectExact(cases);
}

TEST(StatsExact, GammpZeroAndBranchChoice) {
  std::vector<ExactCase> cases;
  for (const double a : {0.5, 1.0, 3.0, 10.0}) {
    const std::string at = "a=" + std::to_string(a);
    cases.push_back({"GAMMP(a, 0) " + at, GAMMP(a, 0), 0.0});

    // From a + 1 on the continued fraction, just below it the series.
    double value = 0;
    double gln = 0;
    GCF(value, a, a + 1, gln);
    cases.push_back({"GAMMP(a, a + 1) " + at, GAMMP(a, a + 1), 1 - value});
    const double below = std::nextafter(a + 1, 0.0);
    GSER(value, a, below, gln);
    cases.push_back({"GAMMP(a, just below a + 1) " + at, GAMMP(a, below), value});
    cases.push_back({"ln Gamma(a) from GSER " + at, gln, LNGAMMA(a)});
  }
  ExpectExact(cases);
}

TEST(StatsExact, BetaiEndsAndTdistCentre) {
  std::vector<ExactCase> cases;
  for (const double a : {0.5, 1.0, 2.0, 10.5, 1e6}) {
    for (const double b : {0.5, 3.0}) {
      const std::string ab = "(" + std::to_string(a) + ", " + std::to_string(b) + ")";
      cases.push_back({"BETAI" + ab + " at 0", BETAI(a, b, 0), 0.0});
      cases.push_back({"BETAI" + ab + " at 1", BETAI(a, b, 1), 1.0});
    }
  }
  for (const std::int32_t df : {1, 2, 5, 20, 21, 30, 1000, kMaxDf}) {
    cases.push_back({"TDIST(0, " + std::to_string(df) + ")", TDIST(0, df), 0.5});
  }
  // Far out the tail is below rounding: exactly 1 and 0 by the sign of x.
  for (const std::int32_t df : {1, 30, kMaxDf}) {
    const std::string d = std::to_string(df);
    cases.push_back({"TDIST(1e100, " + d + ")", TDIST(1e100, df), 1.0});
    cases.push_back({"TDIST(-1e100, " + d + ")", TDIST(-1e100, df), 0.0});
    cases.push_back({"TDIST(1e154, " + d + ")", TDIST(1e154, df), 1.0});
  }
  ExpectExact(cases);
}

TEST(StatsExact, TdistIsSymmetric) {
  for (const std::int32_t df : {1, 2, 5, 20, 30, 1000}) {
    for (const double x : {0.1, 1.0, 2.086, 3.0, 12.706, 100.0}) {
      SCOPED_TRACE("df=" + std::to_string(df) + " x=" + std::to_string(x));
      EXPECT_NEAR(TDIST(-x, df), 1 - TDIST(x, df), 1e-15);
    }
  }
}

TEST(StatsExact, NormalCentreAndQuantile) {
  ExpectExact({
      {"NORMDIST(0, 0, 1)", NORMDIST(0, 0, 1), 0.5},
      {"NORMDIST(3, 3, 0.5)", NORMDIST(3, 3, 0.5), 0.5},
      {"NORMDIST(-7.25, -7.25, 40)", NORMDIST(-7.25, -7.25, 40), 0.5},
      {"NORMINV(0.5)", NORMINV(0.5), 0.0},
  });
}

// The table holds the two-sided 5 % critical values of t to three decimals,
// in single precision: Boost.Math's 0.975 quantile, rounded and narrowed.
TEST(StatsExact, CriticalTTableIsTheQuantileToThreeDecimals) {
  std::vector<ExactCase> cases;
  for (std::int32_t df = 1; df <= 20; ++df) {
    const double quantile =
        boost::math::quantile(boost::math::students_t(static_cast<double>(df)), 0.975);
    const double expected = static_cast<float>(std::round(quantile * 1000) / 1000);
    for (const double step : {0.12, 0.2, 0.0, -1.0}) {
      cases.push_back({"TCRIT(" + std::to_string(df) + ", " + std::to_string(step) + ")",
                       TCRIT(df, step), expected});
    }
  }
  ExpectExact(cases);
}

// The normal density against Boost.Math's, to a few units in the last place.
TEST(StatsValues, NormalDensityIsBoosts) {
  for (const double x : {0.0, 0.5, -1.0, 1.959964, 3.0, -6.5, 10.0, 30.0}) {
    const double expected = boost::math::pdf(boost::math::normal(), x);
    EXPECT_NEAR(NORMDENS(x), expected, 4e-16 * expected) << "NORMDENS(" << x << ")";
  }
}

TEST(StatsExact, TpowerIsEven) {
  std::vector<ExactCase> cases;
  for (const std::int32_t df : {1, 5, 20, 21, 30, 100000}) {
    for (const double x : {0.3, 1.0, 2.5, 7.0}) {
      cases.push_back({"TPOWER(+-" + std::to_string(x) + ", " + std::to_string(df) + ")",
                       TPOWER(-x, df), TPOWER(x, df)});
    }
  }
  ExpectExact(cases);
}

// ----------------------------------------------------- the steps on the way

// Newton's steps towards the 0.975 quantile, replayed with the public
// distribution and density: the published estimates, and NORMINV returns the
// estimate after the sixth step, the first within the tolerance.
TEST(StatsSteps, NorminvNewtonEstimates) {
  const double published[6] = {1.19065, 1.65862, 1.89267, 1.95581, 1.95995, 1.9599641};
  const double tolerance[6] = {5e-6, 5e-6, 5e-6, 5e-6, 5e-6, 5e-8};
  double x = 0;
  double estimates[6];
  for (int i = 0; i < 6; ++i) {
    estimates[i] = x - (NORMDIST(x, 0, 1) - 0.975) / NORMDENS(x);
    SCOPED_TRACE("step " + std::to_string(i + 1));
    EXPECT_NEAR(estimates[i], published[i], tolerance[i]);
    EXPECT_EQ(std::fabs(x - estimates[i]) <= 5e-5, i == 5);
    x = estimates[i];
  }
  EXPECT_EQ(NORMINV(0.975), estimates[5]);
}

// TCRIT(21, 0.12): T = 0.9682979 at the start, eight moves up by the halved
// steps, and T = 0.9749940 at the result.
TEST(StatsSteps, TcritSearchAt21) {
  const double start = NORMINV(0.975);
  EXPECT_NEAR(TDIST(start, 21), 0.9682979, 5e-8);
  double tc = start;
  for (const double move : {0.06, 0.03, 0.015, 0.0075, 0.00375, 0.001875, 0.0009375, 0.00046875}) {
    tc = tc + move;
  }
  EXPECT_EQ(TCRIT(21, 0.12), tc);
  EXPECT_NEAR(TDIST(tc, 21), 0.9749940, 5e-8);
  // Where the start already meets the tolerance it is returned unmoved.
  EXPECT_EQ(TCRIT(100000, 0.12), start);
  EXPECT_EQ(TCRIT(kMaxDf, 0.2), start);
}

// ------------------------------------------- the plain and the checked run

// Every public function returns the plain run's result unless a fault was
// flagged (stats_impl.h), so the plain and the checked instantiation must
// give the same bits wherever nothing faults. Collects the points where they
// differ and reports how many, with the first few.
class SameBits {
 public:
  void Compare(const std::string& point, double plain, rtl::Real checked) {
    if (Bits(plain) == Bits(checked.value())) return;
    if (differing_ < 5) {
      char line[160];
      std::snprintf(line, sizeof line, "%s: plain %.17g, checked %.17g\n", point.c_str(), plain,
                    checked.value());
      examples_ += line;
    }
    ++differing_;
  }
  ~SameBits() { EXPECT_EQ(differing_, 0) << examples_; }

 private:
  // The representation (std::bit_cast is missing from the WebAssembly
  // build's library).
  static std::uint64_t Bits(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
  }

  int differing_ = 0;
  std::string examples_;
};

std::string At(const char* routine, double x) {
  return std::string(routine) + "(" + std::to_string(x) + ")";
}

std::string At(const char* routine, double x, std::int32_t df) {
  return std::string(routine) + "(" + std::to_string(x) + ", " + std::to_string(df) + ")";
}

// x from -8 to 8 by `step`.
std::vector<double> XGrid(double step) {
  std::vector<double> xs;
  for (double x = -8.0; x <= 8.0; x += step) xs.push_back(x);
  return xs;
}

// Degrees of freedom far beyond the small ones, where r = df / (df + x^2)
// comes close to 1 and the beta fraction's parameters are large.
constexpr std::int32_t kLargeDfs[] = {250, 400, 1000, 13850, 100000, 10000000, kMaxDf};

namespace d = stats::detail;

TEST(StatsTwoPass, TdistForEveryDfTo200) {
  SameBits same;
  const std::vector<double> xs = XGrid(0.125);
  for (std::int32_t df = 1; df <= 200; ++df) {
    for (const double x : xs) {
      same.Compare(At("TDIST", x, df), d::TDIST<double>(x, df), d::TDIST<rtl::Real>(x, df));
    }
  }
  for (const std::int32_t df : kLargeDfs) {
    for (const double x : xs) {
      same.Compare(At("TDIST", x, df), d::TDIST<double>(x, df), d::TDIST<rtl::Real>(x, df));
    }
  }
}

TEST(StatsTwoPass, TpowerForEveryDfTo200) {
  SameBits same;
  const std::vector<double> xs = XGrid(0.25);
  for (std::int32_t df = 1; df <= 200; ++df) {
    for (const double x : xs) {
      same.Compare(At("TPOWER", x, df), d::TPOWER<double>(x, df), d::TPOWER<rtl::Real>(x, df));
    }
  }
  for (const std::int32_t df : kLargeDfs) {
    for (const double x : xs) {
      same.Compare(At("TPOWER", x, df), d::TPOWER<double>(x, df), d::TPOWER<rtl::Real>(x, df));
    }
  }
}

TEST(StatsTwoPass, TcritAtBothStepsForDf21To400) {
  SameBits same;
  for (std::int32_t df = 21; df <= 400; ++df) {
    for (const double step : {0.12, 0.2}) {
      same.Compare("TCRIT(" + std::to_string(df) + ", " + std::to_string(step) + ")",
                   d::TCRIT<double>(df, step), d::TCRIT<rtl::Real>(df, step));
    }
  }
}

TEST(StatsTwoPass, NormalErfAndLogGamma) {
  SameBits same;
  for (int i = -900; i <= 900; ++i) {
    const double x = i / 100.0;
    same.Compare(At("ERF", x), d::ERF<double>(x), d::ERF<rtl::Real>(x));
    same.Compare(At("NORMDIST", x), d::NORMDIST<double>(x, 0.0, 1.0),
                 d::NORMDIST<rtl::Real>(x, 0.0, 1.0));
    same.Compare(At("NORMDENS", x), d::NORMDENS<double>(x), d::NORMDENS<rtl::Real>(x));
  }
  for (int i = 1; i < 1000; ++i) {
    const double p = i / 1000.0;
    same.Compare(At("NORMINV", p), d::NORMINV<double>(p), d::NORMINV<rtl::Real>(p));
  }
  for (int i = 1; i <= 2000; ++i) {
    const double z = i / 20.0;
    same.Compare(At("LNGAMMA", z), d::LNGAMMA<double>(z), d::LNGAMMA<rtl::Real>(z));
  }
}

// Single points the grids above pass by, and the routines they reach only
// through others.
TEST(StatsTwoPass, PointsOffTheGrids) {
  SameBits same;
  same.Compare("BETAI(2, 3, 0.4)", d::BETAI<double>(2, 3, 0.4), d::BETAI<rtl::Real>(2, 3, 0.4));
  same.Compare("BETACF(2, 3, 0.4)", d::BETACF<double>(2, 3, 0.4), d::BETACF<rtl::Real>(2, 3, 0.4));
  same.Compare("GAMMP(3, 2.5)", d::GAMMP<double>(3, 2.5), d::GAMMP<rtl::Real>(3, 2.5));
  same.Compare("GAMMP(3, 5)", d::GAMMP<double>(3, 5), d::GAMMP<rtl::Real>(3, 5));
  same.Compare(At("TDIST", 2.086, 20), d::TDIST<double>(2.086, 20), d::TDIST<rtl::Real>(2.086, 20));
  same.Compare("TCRIT(10, 0.12)", d::TCRIT<double>(10, 0.12), d::TCRIT<rtl::Real>(10, 0.12));
}

// ------------------------------------------------------------- identities

// NORMINV inverts NORMDIST: it stops at the first Newton step no longer than
// 5e-5, so NORMDIST at its result is within that distance times the density
// of p (and in fact far closer, Newton's convergence being quadratic).
TEST(StatsIdentities, NormdistOfNorminvGivesP) {
  std::vector<double> ps;
  for (int i = 1; i < 1000; ++i) ps.push_back(i / 1000.0);
  for (const double p : {1e-4, 1e-6, 1e-8, 1e-10, 1 - 1e-4, 1 - 1e-6}) ps.push_back(p);
  for (const double p : ps) {
    SCOPED_TRACE("p=" + std::to_string(p));
    const double x = NORMINV(p);
    EXPECT_NEAR(NORMDIST(x, 0, 1), p, 5e-5 * NORMDENS(x));
  }
}

// --------------------------------------------------------- fault model

TEST(StatsFaults, TrappedFloatingPointFaults) {
  // df = 0: r = 0 and BETAI divides 0 by a = 0; at x = 0 r is itself 0/0.
  EXPECT_THROW(TDIST(1, 0), rtl::EInvalidOp);
  EXPECT_THROW(TDIST(0, 0), rtl::EInvalidOp);
  // A NaN meets the first comparison in BETAI. Had it reached the
  // iteration limit instead, STATERROR would have ended this process.
  EXPECT_THROW(TDIST(kNaN, 5), rtl::EInvalidOp);
  EXPECT_THROW(BETAI(2, 3, kNaN), rtl::EInvalidOp);
  EXPECT_THROW(BETACF(2, 3, kNaN), rtl::EInvalidOp);
  EXPECT_THROW(BETACF(kNaN, 3, 0.4), rtl::EInvalidOp);
  EXPECT_THROW(ERF(kNaN), rtl::EInvalidOp);
  EXPECT_THROW(GAMMP(0.5, kNaN), rtl::EInvalidOp);
  EXPECT_THROW(NORMINV(kNaN), rtl::EInvalidOp);
  EXPECT_THROW(TPOWER(kNaN, 30), rtl::EInvalidOp);
  // x * x overflows before r could reach 0.
  EXPECT_THROW(TDIST(1e155, 1), rtl::EOverflow);
  EXPECT_THROW(TDIST(-1e155, kMaxDf), rtl::EOverflow);
  // ERF: x * x beyond about 1.34e154 overflows in the first iteration of the
  // continued fraction, and beyond the double range in the square itself.
  EXPECT_THROW(ERF(1e78), rtl::EOverflow);
  EXPECT_THROW(ERF(-1e78), rtl::EOverflow);
  EXPECT_THROW(ERF(1e155), rtl::EOverflow);
  EXPECT_THROW(NORMDIST(1e80, 0, 1), rtl::EOverflow);
  // Negative df where x * x = -df: the ratio divides by zero.
  EXPECT_THROW(TDIST(2, -4), rtl::EZeroDivide);
  // sd = 0.
  EXPECT_THROW(NORMDIST(1, 0, 0), rtl::EZeroDivide);
  EXPECT_THROW(NORMDIST(0, 0, 0), rtl::EInvalidOp);
}

// A logarithm of 0 or of a negative number inside the computation faults at
// its step also where the math library raises no flag for it (MinGW-w64).
TEST(StatsFaults, LogarithmFaultsInsideTheComputation) {
  EXPECT_THROW(LNGAMMA(-4.5), rtl::EZeroDivide);  // ln(z + 4.5) of 0
  EXPECT_THROW(LNGAMMA(-7.25), rtl::EInvalidOp);  // ln(z + 4.5) of a negative number
}

// df = 0 is not in the table: the search runs, and its first TDIST meets the
// invalid operation.
TEST(StatsFaults, CriticalTAndPowerAtZeroDf) {
  EXPECT_THROW(TCRIT(0, 0.12), rtl::EInvalidOp);
  EXPECT_THROW(TCRIT(0, 0.2), rtl::EInvalidOp);
  EXPECT_THROW(TPOWER(1.5, 0), rtl::EInvalidOp);
}

// Initial steps the program never uses still end: the search stops when its
// step no longer moves the candidate, and a NaN or infinite step is trapped.
TEST(StatsFaults, CriticalTSearchAlwaysEnds) {
  const double start = NORMINV(0.975);
  EXPECT_EQ(TCRIT(21, 0.0), start);
  EXPECT_LT(TCRIT(21, -0.12), start);
  EXPECT_LE(TCRIT(21, 0.001), start + 0.001);  // cannot reach 2.0796
  EXPECT_NEAR(TCRIT(21, 10), 2.0796, 0.0001);  // a wide step still finds it
  EXPECT_THROW(TCRIT(21, kNaN), rtl::EInvalidOp);
  EXPECT_THROW(TCRIT(21, std::numeric_limits<double>::infinity()), rtl::EInvalidOp);
  EXPECT_THROW(TCRIT(21, 1e300), rtl::EOverflow);
}

// NORMINV outside 0 < p < 1 is no quantile, but it ends: a value, the
// step limit's -100, or a trapped fault.
TEST(StatsFaults, NorminvOutsideItsDomainEnds) {
  for (const double p : {0.0, 1.0, -1.0, 2.0, 1e-300, 1 - 1e-16}) {
    SCOPED_TRACE("p=" + std::to_string(p));
    try {
      const double x = NORMINV(p);
      EXPECT_FALSE(std::isnan(x));
    } catch (const rtl::EMathError&) {
    }
  }
}

// ------------------------------------------------------------ fatal errors

// The WebAssembly build runs under Node.js, which cannot fork a death test.
#if GTEST_HAS_DEATH_TEST
using StatsDeathTest = ::testing::Test;

TEST_F(StatsDeathTest, StaterrorReportsAndExitsWithCode1) {
  EXPECT_EXIT(STATERROR("Bad argument in routine BETAI"), ::testing::ExitedWithCode(1),
              "Bad argument in routine BETAI");
  // The message goes through the report hook as a fatal report.
  EXPECT_EXIT(
      {
        rtl::SetReportHook([](rtl::ReportKind kind, const std::string& message) {
          std::fprintf(stderr, "hook %s: %s\n", kind == rtl::ReportKind::Fatal ? "fatal" : "other",
                       message.c_str());
        });
        STATERROR("some text");
      },
      ::testing::ExitedWithCode(1), "hook fatal: some text");
}

TEST_F(StatsDeathTest, InvalidArguments) {
  const auto exits = ::testing::ExitedWithCode(1);
  EXPECT_EXIT(GAMMP(0.5, -1), exits, "Invalid argument in routine GAMMP");
  EXPECT_EXIT(GAMMP(0, 1), exits, "Invalid argument in routine GAMMP");
  EXPECT_EXIT(GAMMP(-2, 0.5), exits, "Invalid argument in routine GAMMP");
  double value = 0;
  double gln = 0;
  EXPECT_EXIT(GSER(value, 0.5, -1, gln), exits, "x less than 0 in routine GSER");
  EXPECT_EXIT(BETAI(2, 3, -0.1), exits, "Bad argument in routine BETAI");
  EXPECT_EXIT(BETAI(2, 3, 1.1), exits, "Bad argument in routine BETAI");
  EXPECT_EXIT(TDIST(1, -5), exits, "Bad argument in routine BETAI");  // r < 0
  EXPECT_EXIT(TDIST(1, -1000), exits, "Bad argument in routine BETAI");
  EXPECT_EXIT(TDIST(1, -2), exits, "Bad argument in routine BETAI");  // r > 1
}

TEST_F(StatsDeathTest, NegativeDfInCriticalTAndPower) {
  const auto exits = ::testing::ExitedWithCode(1);
  EXPECT_EXIT(TCRIT(-1, 0.12), exits, "Bad argument in routine BETAI");
  EXPECT_EXIT(TCRIT(-4, 0.2), exits, "Bad argument in routine BETAI");  // r > 1
  EXPECT_EXIT(TCRIT(std::numeric_limits<std::int32_t>::min(), 0.12), exits,
              "Bad argument in routine BETAI");
  EXPECT_EXIT(TPOWER(1, -3), exits, "Bad argument in routine BETAI");
}

TEST_F(StatsDeathTest, NoConvergence) {
  const auto exits = ::testing::ExitedWithCode(1);
  double value = 0;
  double gln = 0;
  EXPECT_EXIT(GSER(value, 1000, 999, gln), exits, "a too large or ITMAX too small in routine GSER");
  EXPECT_EXIT(GCF(value, 1e4, 10001, gln), exits, "a too large, ITMAX too small in routine GCF");
  EXPECT_EXIT(BETAI(1e6, 1e6, 0.5), exits, "a or b too big, or ITMAX too small in BETACF");
}
#endif

}  // namespace
