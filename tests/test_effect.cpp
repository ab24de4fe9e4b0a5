// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "effect/effect.h"
#include "effect/equivalence.h"
#include "effect/text.h"

namespace {

using effect::Figure;
using effect::Figures;
using effect::Inputs;
using effect::Missing;

constexpr std::optional<double> kNone = std::nullopt;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// 1e-6 relative, 1e-9 absolute near 0.
void ExpectFigure(const char* what, const Figure& actual, std::optional<double> expected) {
  SCOPED_TRACE(what);
  if (!expected) {
    EXPECT_FALSE(actual.available()) << *actual.value;
    return;
  }
  ASSERT_TRUE(actual.available()) << "missing " << static_cast<int>(actual.missing);
  EXPECT_NEAR(*actual.value, *expected, std::max(1e-6 * std::fabs(*expected), 1e-9));
}

Inputs AtLevel(Inputs inputs, double level) {
  inputs.level = level;
  return inputs;
}

struct Row {
  const char* name;
  Inputs inputs;
  std::optional<double> d, g, dLower, dUpper, gLower, gUpper, se, power;
  std::array<std::optional<double>, 3> sizes;
};

// Computed for these tests with mpmath 1.3 at 40 digits, straight from the
// definitions (the noncentral t's distribution function as the integral of
// Phi(t sqrt(u) - ncp) over the density of a chi-square divided by its
// degrees of freedom; the noncentralities by mpmath's secant root finder; J
// from log-gamma; each sample size by testing consecutive n around the
// normal approximation). The first two agree with the figures the issue
// quotes (see IssueFigures).
const Row kRows[] = {
    {"two groups d 1.125, 20 + 20",
     effect::TwoGroups(1.125, 20, 20),
     1.125,
     1.1026242024,
     0.449536721333,
     1.78772799646,
     0.440595616718,
     1.75217080551,
     0.340323834752,
     0.934009388027,
     {14, 18, 22}},
    {"one group d 0.5, n 10",
     effect::OneGroup(0.5, 10),
     0.5,
     0.456937445896,
     -0.172279065586,
     1.14823578552,
     -0.15744151242,
     1.04934385425,
     0.335410196625,
     0.293175606514,
     {34, 44, 54}},
    {"t 3 with 2 degrees of freedom, two groups of 2",
     effect::TValueTwoGroups(3.0, std::int64_t{2}),
     3.0,
     1.69256875064,
     -0.394674406577,
     6.28283257541,
     -0.222671189084,
     3.54470869422,
     1.45773797371,
     0.387400128526,
     {4, 4, 5}},
    {"t -2.5 with 3 degrees of freedom, one group of 4",
     effect::TValueOneGroup(-2.5, 3),
     -1.25,
     -0.904501568198,
     -2.57225693193,
     0.157882561781,
     -1.86128834299,
     0.114244019777,
     0.667317390752,
     0.407841251298,
     {8, 9, 11}},
    {"t 4 from 50001 + 50001 (df 1e5)",
     effect::TValueTwoGroups(4.0, 50001, 50001),
     0.0252979683029,
     0.0252977785676,
     0.012901632554,
     0.0376941775717,
     0.0129015357915,
     0.0376938948646,
     0.0063247450453,
     0.979324718904,
     {24530, 32838, 40611}},
    {"d -0.8, 7 + 12",
     effect::TwoGroups(-0.8, 7, 12),
     -0.8,
     -0.764089204491,
     -1.7587932751,
     0.180399337531,
     -1.67984369304,
     0.172301482881,
     0.492983348049,
     0.354917910193,
     {26, 34, 42}},
    {"d 0, 10 + 12",
     effect::TwoGroups(0.0, 10, 12),
     0.0,
     0.0,
     -0.839206440907,
     0.839206440907,
     -0.807270048511,
     0.807270048511,
     0.428174419289,
     0.05,
     {kNone, kNone, kNone}},
    {"t 5 with 1 degree of freedom, one group of 2 (no J)",
     effect::TValueOneGroup(5.0, 1),
     3.53553390593,
     kNone,
     -0.452285182525,
     8.08149246334,
     kNone,
     kNone,
     1.90394327647,
     0.305160102735,
     {kNone, kNone, kNone}},
    {"t -3 with 1 degree of freedom, two groups of 1.5",
     effect::TValueTwoGroups(-3.0, std::int64_t{1}),
     -3.46410161514,
     kNone,
     -8.18444556242,
     1.0678680454,
     kNone,
     kNone,
     1.82574185835,
     0.186132061607,
     {kNone, kNone, kNone}},
    {"t 2 with 2^31 - 1 degrees of freedom, one group",
     effect::TValueOneGroup(2.0, 2147483647),
     4.31583728752e-5,
     4.31583728601e-5,
     8.63944617109e-7,
     8.54528011232e-5,
     8.63944616807e-7,
     8.54528010933e-5,
     2.15791864476e-5,
     0.51600527362,
     {kNone, kNone, kNone}},
};

TEST(EffectFigures, ReferenceValues) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    const Figures f = effect::Compute(row.inputs);
    ExpectFigure("d", f.d, row.d);
    ExpectFigure("g", f.g, row.g);
    ExpectFigure("d lower", f.dLower, row.dLower);
    ExpectFigure("d upper", f.dUpper, row.dUpper);
    ExpectFigure("g lower", f.gLower, row.gLower);
    ExpectFigure("g upper", f.gUpper, row.gUpper);
    ExpectFigure("se", f.seD, row.se);
    ExpectFigure("exact power", f.powerExact, row.power);
    for (std::size_t i = 0; i < row.sizes.size(); ++i) {
      if (row.sizes[i]) ExpectFigure("sample size", f.sampleSize[i], row.sizes[i]);
    }
  }
}

// The figures quoted in the issue, to the digits it quotes them with.
TEST(EffectFigures, IssueFigures) {
  const Figures two = effect::Compute(effect::TwoGroups(1.125, 20, 20));
  EXPECT_NEAR(*two.g.value, 1.10262, 0.5e-5);
  EXPECT_NEAR(*two.dLower.value, 0.449537, 0.5e-6);
  EXPECT_NEAR(*two.dUpper.value, 1.787728, 0.5e-6);
  EXPECT_NEAR(*two.seD.value, 0.340324, 0.5e-6);
  EXPECT_NEAR(*two.powerExact.value, 0.934009, 0.5e-6);
  const Figures one = effect::Compute(effect::OneGroup(0.5, 10));
  EXPECT_NEAR(*one.g.value, 0.456937, 0.5e-6);
  EXPECT_NEAR(*one.dLower.value, -0.172279, 0.5e-6);
  EXPECT_NEAR(*one.dUpper.value, 1.148236, 0.5e-6);
  EXPECT_NEAR(*one.powerExact.value, 0.293176, 0.5e-6);
}

TEST(EffectFigures, ExactPowerOfTheIssue) {
  // d 0.5 with 64 + 64; d 1 with 5 + 5 (mpmath as above: 0.286295493381).
  EXPECT_NEAR(*effect::ExactPower(126, 0.5 * std::sqrt(32.0)), 0.801460, 0.5e-6);
  EXPECT_NEAR(*effect::ExactPower(8, std::sqrt(2.5)), 0.286295493381, 1e-9);
}

// Far from 0 Boost's noncentral t series freezes (seconds at df 78, ncp
// 64,000 to 65,535), overflows an int (ncp in [65535.99998, 65536)) or gives
// up in bands at df 1 to 3; there the tails are found without it. The
// references are mpmath 1.3 at 40 digits from the definition, P(T > c) as
// the mean over Z of P(chi-square_df < df (Z + ncp)^2 / c^2), checked
// against the mean over the chi part of Phi(ncp - c S) at df 1, c from
// mpmath's incomplete beta. (R 4.2's pt switches to a normal approximation
// above ncp 37.62 and is off by 1e-3 at df 1, so it is no reference here.)
TEST(EffectFigures, PowerFarFromZero) {
  struct Case {
    double df, ncp, alpha;
    int tails;
    double power;
  };
  const Case cases[] = {
      {78, 65353.4, 0.05, 2, 1.0},            // the freeze
      {10, 65535.99999, 0.05, 2, 1.0},        // the int overflow
      {10, 65535.999985, 0.05, 2, 1.0},       //
      {4, -65535.99999, 0.05, 1, 0.0},        //
      {1, 488.0, 0.05, 2, 1.0},               // the bands of df 1 to 3
      {2, 120.4, 0.05, 2, 1.0},               //
      {3, 75.9, 0.05, 2, 1.0},                //
      {2, -57.77, 0.2, 2, 1.0},               //
      {1, 1e5, 0.05, 2, 1.0},                 //
      {2147483647, 1e6, 0.05, 2, 1.0},        //
      {1, 37.9, 0.05, 2, 0.997056712558802},  // either side of the series' limit
      {1, 38.0, 0.05, 2, 0.997131090228621},  //
      {1, 40, 0.05, 2, 0.998301061466993},
      {1, 60, 0.05, 2, 0.999997492829687},
      {1, 45, 0.05, 1, 0.999999999998071},
      {1, 500, 0.001, 2, 0.56777965343789},
      {1, 700, 0.001, 2, 0.728474803839996},
      {2, 60, 0.001, 1, 0.99924952333702},
      {4, 39, 0.0001, 2, 0.999945301307458},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "df " << c.df << " ncp " << c.ncp << " alpha " << c.alpha
                                    << " tails " << c.tails);
    const auto power = effect::TTestPower(c.df, c.ncp, c.alpha, c.tails);
    ASSERT_TRUE(power.has_value());
    EXPECT_NEAR(*power, c.power, 1e-12);
  }
}

// The interval's search passes through the same far noncentralities (mpmath
// as above, the roots by its secant method).
TEST(EffectFigures, NoncentralityFarFromZero) {
  struct Case {
    double t, df, probability, ncp;
  };
  const Case cases[] = {
      {300, 1, 0.975, 9.40144683625294}, {300, 1, 0.025, 672.424553942319},
      {100, 2, 0.975, 15.8817069443285}, {100, 2, 0.025, 192.081160450613},
      {60, 5, 0.975, 24.3989921053818},  {60, 5, 0.025, 96.1677274913427},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "t " << c.t << " df " << c.df << " p " << c.probability);
    const auto ncp = effect::NoncentralityAt(c.t, c.df, c.probability);
    ASSERT_TRUE(ncp.has_value());
    EXPECT_NEAR(*ncp, c.ncp, 1e-9 * c.ncp);
  }
}

// The examples of the issue, as the window computes them: every figure that
// has a finite answer shows it. The power is 1 to every digit and the sizes
// the smallest allowed, as the cases above show for their noncentralities.
TEST(EffectFigures, VeryLargeEffectsShowTheirFigures) {
  const Inputs inputs[] = {
      effect::TValueOneGroup(65353.4, 78), effect::TValueOneGroup(65535.99999, 10),
      effect::TwoGroups(120.4, 2, 2),      effect::TwoGroups(120.4, 30, 45),
      effect::TValueOneGroup(1e5, 1),      effect::TValueTwoGroups(-1e6, std::int64_t{1}),
      effect::OneGroupWithoutSize(20000),  effect::TwoGroupsWithoutSizes(-50000),
      effect::OneGroupWithoutSize(1e308),  effect::TwoGroups(1e308, 3, 4),
  };
  for (const Inputs& in : inputs) {
    SCOPED_TRACE(testing::Message() << "d " << in.d << " t " << in.t << " df " << in.df);
    const Figures f = effect::Compute(in);
    if (in.sizesKnown) {
      ASSERT_TRUE(f.powerExact.available());
      EXPECT_EQ(*f.powerExact.value, 1.0);
      EXPECT_TRUE(f.seD.available());
    }
    for (const Figure& size : f.sampleSize) EXPECT_EQ(size.value, 2.0);
  }
}

TEST(EffectFigures, SizesNotGivenLeaveOnlyTheSampleSizes) {
  for (Inputs in : {effect::TwoGroupsWithoutSizes(0.5), effect::OneGroupWithoutSize(0.5)}) {
    in.programPower = 0.3;  // of sizes made up: not shown
    const Figures f = effect::Compute(in);
    ExpectFigure("d", f.d, 0.5);
    for (const Figure* x : {&f.g, &f.dLower, &f.dUpper, &f.gLower, &f.gUpper, &f.seD, &f.powerExact,
                            &f.powerProgram}) {
      EXPECT_FALSE(x->available());
      EXPECT_EQ(x->missing, Missing::NeedsSizes);
    }
    for (const Figure& size : f.sampleSize) EXPECT_TRUE(size.available());
  }
  // 64 per group for d 0.5 at 0.80, the number every power table gives.
  EXPECT_EQ(effect::Compute(effect::TwoGroupsWithoutSizes(0.5)).sampleSize[0].value, 64.0);
}

TEST(EffectFigures, SampleSizesAtTheEdges) {
  using effect::Design;
  struct Case {
    double d;
    Design design;
    std::optional<double> n;
    Missing missing;
  };
  // d 0.01: found by testing consecutive n with mpmath as above near
  // 157,000. d 5: mpmath gives the power 0.71918 with 2 per group and 0.99278
  // with 3; d -5 for one group 0.42096 with 2 and 0.97546 with 3. At d 1e6
  // the power is 1 already with 2 (see PowerFarFromZero).
  const Case cases[] = {
      {0.01, Design::TwoGroups, 156979, Missing::None},
      {-0.01, Design::TwoGroups, 156979, Missing::None},
      {5, Design::TwoGroups, 3, Missing::None},
      {-5, Design::OneGroup, 3, Missing::None},
      {100, Design::OneGroup, 2, Missing::None},
      {1e6, Design::OneGroup, 2, Missing::None},
      {0, Design::OneGroup, kNone, Missing::NoEffect},
      {1e-5, Design::TwoGroups, kNone, Missing::BeyondLargestSize},
      {1e-300, Design::OneGroup, kNone, Missing::BeyondLargestSize},
      {kNaN, Design::TwoGroups, kNone, Missing::NotComputable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d);
    const Figure size = effect::SampleSize(c.design, c.d, 0.80);
    EXPECT_EQ(size.value, c.n);
    EXPECT_EQ(size.missing, c.missing);
  }
}

TEST(EffectFigures, SampleSizeIsTheSmallestThatReachesTheTarget) {
  for (const double d : {0.2, 0.5, 1.3}) {
    for (const double target : effect::kTargetPowers) {
      SCOPED_TRACE(d);
      SCOPED_TRACE(target);
      const double n = *effect::SampleSize(effect::Design::TwoGroups, d, target).value;
      EXPECT_GE(*effect::ExactPower(2 * n - 2, d * std::sqrt(n / 2)), target);
      EXPECT_LT(*effect::ExactPower(2 * n - 4, d * std::sqrt((n - 1) / 2)), target);
    }
  }
}

TEST(EffectFigures, HedgesJNeedsTwoDegreesOfFreedom) {
  EXPECT_FALSE(effect::HedgesJ(1).has_value());
  EXPECT_FALSE(effect::HedgesJ(0).has_value());
  // J at 2 degrees of freedom is Gamma(1) / Gamma(1/2) = 1 / sqrt(pi).
  EXPECT_NEAR(*effect::HedgesJ(2), 1 / std::sqrt(3.14159265358979323846), 1e-15);
  // Far out it approaches 1 - 3 / (4 df - 1).
  EXPECT_NEAR(*effect::HedgesJ(2147483647), 1 - 3 / (4 * 2147483647.0 - 1), 1e-15);
}

// Every degree of freedom the program allows, with |t| up to 1e6: each
// figure is either a finite value or unavailable, and intervals hold the
// estimate. The intervals stop at |t| 1000; the power is always there.
TEST(EffectFigures, EdgesGiveFiguresOrDashes) {
  const double ts[] = {0, 1e-300, 2.5, -2.5, 1000, -1000, 1000.5, 1e4, -1e4, 1e6, -1e6};
  const std::int64_t dfs[] = {1, 2, 3, 100000, 2147483647};
  for (const std::int64_t df : dfs) {
    for (const double t : ts) {
      SCOPED_TRACE(std::to_string(df) + " " + std::to_string(t));
      for (const Inputs& in : {effect::TValueOneGroup(t, df), effect::TValueTwoGroups(t, df)}) {
        const Figures f = effect::Compute(in);
        ASSERT_TRUE(f.d.available());
        EXPECT_EQ(f.dLower.available(), std::fabs(t) <= effect::kLargestIntervalT);
        EXPECT_EQ(f.dUpper.available(), std::fabs(t) <= effect::kLargestIntervalT);
        if (f.dLower.available()) {
          EXPECT_LT(*f.dLower.value, *f.d.value);
          EXPECT_GT(*f.dUpper.value, *f.d.value);
        }
        EXPECT_EQ(f.g.available(), df >= 2);
        EXPECT_TRUE(f.seD.available());
        ASSERT_TRUE(f.powerExact.available());
        EXPECT_GE(*f.powerExact.value, 0.05 - 1e-12);
        EXPECT_LE(*f.powerExact.value, 1.0);
      }
    }
  }
}

TEST(EffectFigures, NonFiniteInputGivesNothingButDashes) {
  const Figures f = effect::Compute(effect::TwoGroups(kNaN, 10, 10));
  for (const Figure* x : {&f.d, &f.g, &f.dLower, &f.dUpper, &f.seD, &f.powerExact}) {
    EXPECT_FALSE(x->available());
    EXPECT_EQ(x->missing, Missing::NotComputable);
  }
}

TEST(EffectFigures, ProgramPowerPassesThrough) {
  Inputs in = effect::TwoGroups(1.0, 5, 5);
  in.programPower = 0.24731234;
  EXPECT_EQ(effect::Compute(in).powerProgram.value, 0.24731234);
  in.programPower.reset();
  EXPECT_EQ(effect::Compute(in).powerProgram.missing, Missing::NotComputable);
  in.principle = effect::Principle::Gauss;
  EXPECT_TRUE(effect::Compute(in).computedUnderGauss);
}

// ---------------------------------------------------------------- texts

std::vector<std::string> Split(const std::string& text, char at) {
  std::vector<std::string> parts(1);
  for (const char c : text) {
    if (c == at) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

class EffectTexts : public testing::TestWithParam<char> {};

INSTANTIATE_TEST_SUITE_P(Separators, EffectTexts, testing::Values('.', ','),
                         [](const testing::TestParamInfo<char>& separator) {
                           return std::string(separator.param == '.' ? "Point" : "Comma");
                         });

std::string WithSeparator(std::string text, char separator) {
  for (char& c : text) {
    if (c == '.') c = separator;
  }
  return text;
}

TEST_P(EffectTexts, FixedDecimals) {
  const char sep = GetParam();
  EXPECT_EQ(effect::Fixed(1.1026242, 3, sep), WithSeparator("1.103", sep));
  EXPECT_EQ(effect::Fixed(-0.1722790, 3, sep), WithSeparator("-0.172", sep));
  EXPECT_EQ(effect::Fixed(-0.0001, 3, sep), WithSeparator("0.000", sep));
  EXPECT_EQ(effect::Fixed(0.3403238, 4, sep), WithSeparator("0.3403", sep));
  EXPECT_EQ(effect::Fixed(1e300, 1, sep).size(), 303u);
  EXPECT_EQ(effect::Fixed(kNaN, 3, sep), effect::kUnavailableText);
}

// The text an entry of the details shows in the label `object`.
std::string Shown(const std::vector<effect::DetailEntry>& entries, std::string_view object) {
  for (const effect::DetailEntry& entry : entries) {
    if (entry.object == object) return entry.text;
  }
  ADD_FAILURE() << "no entry " << object;
  return {};
}

std::vector<effect::DetailEntry> EntriesOf(const Inputs& in, char separator) {
  return effect::DetailEntries(effect::Compute(in), separator);
}

TEST_P(EffectTexts, WindowTextsOfTheIssueExample) {
  const char sep = GetParam();
  Inputs in = effect::TwoGroups(1.125, 20, 20);
  in.programPower = 0.9197;
  const auto entries = EntriesOf(in, sep);
  const std::pair<const char*, std::string> expected[] = {
      {"ValueD", "1.125"},
      {"ValueMagnitude", "stor"},
      {"ValueG", "1.103"},
      {"ValueIntervalD", "0.450 til 1.788"},
      {"ValueIntervalG", "0.441 til 1.752"},
      {"ValueSe", "0.3403"},
      {"ValuePowerExact", "0.93401"},
      {"ValuePowerProgram", "0.91970"},
      {"ValueSize080", "14"},
      {"ValueSize090", "18"},
      {"ValueSize095", "22"},
  };
  for (const auto& [object, text] : expected) {
    EXPECT_EQ(Shown(entries, object), WithSeparator(text, sep)) << object;
  }
  EXPECT_EQ(Shown(entries, "CaptionSize080"),
            std::string("Antal pr. gruppe for styrke 0") + sep + "80");
  EXPECT_EQ(effect::SampleSizeNote(effect::Compute(in)), "");
}

TEST_P(EffectTexts, MissingFiguresSayWhy) {
  const char sep = GetParam();
  const auto noSizes = EntriesOf(effect::TwoGroupsWithoutSizes(0), sep);
  for (const char* object : {"ValueG", "ValueIntervalD", "ValueSe", "ValuePowerExact"}) {
    EXPECT_EQ(Shown(noSizes, object), effect::kNeedsSizesText) << object;
  }
  EXPECT_EQ(Shown(noSizes, "ValueSize080"), effect::kUnavailableText);
  EXPECT_EQ(effect::SampleSizeNote(effect::Compute(effect::TwoGroupsWithoutSizes(0))),
            effect::kNoEffectNote);

  const auto oneDf = EntriesOf(effect::TValueOneGroup(2, 1), sep);
  EXPECT_EQ(Shown(oneDf, "ValueG"), effect::kUnavailableText);
  EXPECT_EQ(Shown(oneDf, "ValueIntervalG"), effect::kUnavailableText);

  EXPECT_EQ(effect::SampleSizeNote(effect::Compute(effect::TwoGroupsWithoutSizes(1e-5))),
            effect::kBeyondLargestSizeNote);
}

// A d near the largest double fits its field in the clipboard's notation.
TEST_P(EffectTexts, HugeFiguresFitTheirFields) {
  const char sep = GetParam();
  // mpmath 1.3: J(5) = Gamma(2.5) / (sqrt(2.5) Gamma(2)) = 0.8407486825; se = d / sqrt(14).
  const auto two = EntriesOf(effect::TwoGroups(1e308, 3, 4), sep);
  EXPECT_EQ(Shown(two, "ValueD"), "1e+308");
  EXPECT_EQ(Shown(two, "ValueG"), std::string("8.407486825e+307").replace(1, 1, 1, sep));
  EXPECT_EQ(Shown(two, "ValueSe"), std::string("2.672612419e+307").replace(1, 1, 1, sep));
  const auto below = EntriesOf(effect::OneGroupWithoutSize(9999999.5), sep);
  EXPECT_EQ(Shown(below, "ValueD"), std::string("9999999.500").replace(7, 1, 1, sep));
}

TEST_P(EffectTexts, SampleSizeCaptions) {
  const char sep = GetParam();
  EXPECT_EQ(effect::SampleSizeCaption(effect::Design::TwoGroups, 0, sep),
            std::string("Antal pr. gruppe for styrke 0") + sep + "80");
  EXPECT_EQ(effect::SampleSizeCaption(effect::Design::OneGroup, 2, sep),
            std::string("Antal for styrke 0") + sep + "95");
  const auto oneGroup = EntriesOf(effect::OneGroup(0.5, 10), sep);
  EXPECT_EQ(Shown(oneGroup, "CaptionSize090"), std::string("Antal for styrke 0") + sep + "90");
}

// Cohen (1988), Statistical Power Analysis for the Behavioral Sciences, 2nd
// ed., pp. 25-27: 0.2 small, 0.5 medium, 0.8 large, by the size of d alone.
TEST(MagnitudeWord, CohensRulesOfThumbByTheSizeOfD) {
  const std::pair<double, const char*> cases[] = {
      {0, "ubetydelig"}, {0.199, "ubetydelig"}, {-0.199, "ubetydelig"}, {0.2, "lille"},
      {-0.2, "lille"},   {0.499, "lille"},      {0.5, "mellem"},        {-0.79, "mellem"},
      {0.8, "stor"},     {-3, "stor"},          {1e300, "stor"},        {kNaN, "–"},
  };
  for (const auto& [d, word] : cases) EXPECT_EQ(effect::MagnitudeWord(d), word) << d;
}

const char kHeader[] =
    "d\tg\td_nedre\td_øvre\tg_nedre\tg_øvre\tse_d\tpower_eksakt\tpower_program\t"
    "n_080\tn_090\tn_095\tt\tdf\tn_A\tn_B\tse_g\tvar_g";

// Reads a cell written with the separator.
double CellValue(const std::string& cell, char separator) {
  std::string text = cell;
  for (char& c : text) {
    if (c == separator) c = '.';
  }
  return std::stod(text);
}

struct ClipboardCase {
  const char* name;
  Inputs inputs;
  std::vector<std::optional<double>> cells;  // in the header's order; none: not checked here
};

// References: the figures of the first twelve as in the table above (mpmath);
// t, p, g, var_g and se_g from R 4.2: t = d / sqrt(1/nA + 1/nB), g = J d with
// J = exp(lgamma(df/2) - lgamma((df-1)/2)) / sqrt(df/2), var_g as in the
// formula; metafor 3.8 escalc(measure = "SMD", m1i = d, m2i = 0, sd1i = 1,
// sd2i = 1, n1i = 20, n2i = 20) gives the same yi 0.7469508762 and
// vi 0.1069741951 for t(38) = 2.41.
TEST_P(EffectTexts, ClipboardHasHeaderAndValues) {
  const char sep = GetParam();
  Inputs worked = effect::TwoGroups(1.125, 20, 20);
  worked.programPower = 0.919712345678;
  const ClipboardCase cases[] = {
      {"d 1.125 with 20 and 20",
       worked,
       {1.125, 1.10262420, 0.449536721, 1.78772800, 0.440595617, 1.75217081, 0.340323835,
        0.934009388, 0.919712346, 14, 18, 22, 3.5575623677, 38, 20, 20, 0.3394072062,
        0.1151972516}},
      {"t(38) = 2.41 from 20 and 20",
       effect::TValueTwoGroups(2.41, 20, 20),
       {0.7621089161, 0.7469508762, 0.1145617440, 1.4003414547, 0.1122831570, 1.3724892262,
        std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 2.41,
        38, 20, 20, 0.3270690984, 0.1069741951}},
      {"one group, d 0.5 with 10",
       effect::OneGroup(0.5, 10),
       {0.5, 0.4569374459, -0.172279, 1.148236, std::nullopt, std::nullopt, std::nullopt,
        std::nullopt, std::nullopt, 34, 44, 54, 1.5811388301, 9, 10, std::nullopt, 0.3323245273,
        0.1104395915}},
  };
  for (const ClipboardCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto entries = EntriesOf(c.inputs, sep);
    const std::string text = effect::ClipboardText(entries);
    const std::vector<std::string> lines = Split(text, '\n');
    ASSERT_EQ(lines.size(), 3u);  // two lines, each ended
    EXPECT_EQ(lines[0], kHeader);
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(effect::ClipboardValues(entries), lines[1] + "\n");
    const std::vector<std::string> cells = Split(lines[1], '\t');
    ASSERT_EQ(cells.size(), c.cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
      SCOPED_TRACE(Split(kHeader, '\t')[i] + " = " + cells[i]);
      EXPECT_EQ(cells[i].find(sep == ',' ? '.' : ','), std::string::npos);
      if (!c.cells[i]) continue;
      const double value = CellValue(cells[i], sep);
      EXPECT_NEAR(value, *c.cells[i], 1e-6 * std::max(1.0, std::fabs(*c.cells[i])));
    }
  }
}

TEST_P(EffectTexts, ClipboardLeavesUnavailableCellsEmpty) {
  const char sep = GetParam();
  const auto entries = EntriesOf(effect::TwoGroupsWithoutSizes(0.01), sep);
  EXPECT_EQ(effect::ClipboardText(entries), std::string(kHeader) + "\n" + "0" + sep +
                                                "01\t\t\t\t\t\t\t\t\t156979\t210150\t259896\t\t\t\t"
                                                "\t\t\n");
  // One group has no group B.
  const auto oneGroup = EntriesOf(effect::OneGroup(0.5, 10), sep);
  EXPECT_EQ(Split(effect::ClipboardValues(oneGroup), '\t')[15], "");
}

// Two equal groups given by odd degrees of freedom have halves as sizes.
TEST(EffectTexts, SizesFromOddDegreesOfFreedomAreHalves) {
  const auto entries =
      effect::DetailEntries(effect::Compute(effect::TValueTwoGroups(2.0, std::int64_t{37})), ',');
  const std::vector<std::string> cells = Split(effect::ClipboardValues(entries), '\t');
  EXPECT_EQ(cells[13], "37");
  EXPECT_EQ(cells[14], "19,5");
  EXPECT_EQ(cells[15], "19,5");
}

struct ReportCase {
  const char* name;
  Inputs inputs;
  effect::Reported reported;
  char separator;
  std::string danish;
  std::string apa;
  std::string_view why;
};

// The interval of t(38) = 2.41 from 20 and 20, R 4.2:
// uniroot(function(ncp) pt(2.41, 38, ncp) - c(0.975, 0.025), ...) times
// sqrt(1/20 + 1/20) gives d 0.1145617 to 1.4003415, and J = 0.9801104 gives
// g 0.7469509, 0.1122832 to 1.3724892; p = 2 * pt(-2.41, 38) = 0.0209009.
// One group of 10 with d 0.5: p 0.1483047, d from -0.172279 to 1.148236.
// t = 4 with 38 df: p = 2.824e-4, d 1.264911 from 0.5764751 to 1.939524;
// t = 0: d from -0.619795 to 0.619795; one group of 2 with t = 2: p 0.2951672,
// d 1.414214 from -0.795928 to 3.543968 (scipy 1.10's nct agrees).
TEST(Report, DanishAndApaLines) {
  using effect::Reported;
  const Inputs example = effect::TValueTwoGroups(2.41, 20, 20);
  const ReportCase cases[] = {
      {"the example, comma", example, Reported::D, ',',
       "t(38) = 2,41; p = 0,021; d = 0,76; 95 %-KI [0,11; 1,40]",
       "t(38) = 2.41, p = .021, d = 0.76, 95% CI [0.11, 1.40]", ""},
      {"the example, point", example, Reported::D, '.',
       "t(38) = 2.41, p = 0.021, d = 0.76, 95 %-KI [0.11, 1.40]",
       "t(38) = 2.41, p = .021, d = 0.76, 95% CI [0.11, 1.40]", ""},
      {"the example with g", example, Reported::G, ',',
       "t(38) = 2,41; p = 0,021; g = 0,75; 95 %-KI [0,11; 1,37]",
       "t(38) = 2.41, p = .021, g = 0.75, 95% CI [0.11, 1.37]", ""},
      {"a negative t", effect::TValueTwoGroups(-2.41, 20, 20), Reported::D, ',',
       "t(38) = -2,41; p = 0,021; d = -0,76; 95 %-KI [-1,40; -0,11]",
       "t(38) = -2.41, p = .021, d = -0.76, 95% CI [-1.40, -0.11]", ""},
      {"p below .001", effect::TValueTwoGroups(4.0, 20, 20), Reported::D, ',',
       "t(38) = 4,00; p < 0,001; d = 1,26; 95 %-KI [0,58; 1,94]",
       "t(38) = 4.00, p < .001, d = 1.26, 95% CI [0.58, 1.94]", ""},
      {"t of 0", effect::TValueTwoGroups(0.0, 20, 20), Reported::D, '.',
       "t(38) = 0.00, p > 0.999, d = 0.00, 95 %-KI [-0.62, 0.62]",
       "t(38) = 0.00, p > .999, d = 0.00, 95% CI [-0.62, 0.62]", ""},
      {"one group from the first tab", effect::OneGroup(0.5, 10), Reported::D, ',',
       "t(9) = 1,58; p = 0,148; d = 0,50; 95 %-KI [-0,17; 1,15]",
       "t(9) = 1.58, p = .148, d = 0.50, 95% CI [-0.17, 1.15]", ""},
      {"no sizes", effect::TwoGroupsWithoutSizes(0.5), Reported::D, ',', "", "",
       effect::kNoReportWithoutSizes},
      {"g at one degree of freedom", effect::TValueOneGroup(2, 1), Reported::G, ',', "", "",
       effect::kNoReportWithoutG},
      {"d at one degree of freedom", effect::TValueOneGroup(2, 1), Reported::D, ',',
       "t(1) = 2,00; p = 0,295; d = 1,41; 95 %-KI [-0,80; 3,54]",
       "t(1) = 2.00, p = .295, d = 1.41, 95% CI [-0.80, 3.54]", ""},
      // Other levels name themselves; the intervals are level_intervals.py's
      // (d 0.5 from 20 and 20: -0.0318 to 1.0254 at 90 %, -0.5604 to 1.5545
      // at 99.9 %).
      {"90 %", AtLevel(effect::TwoGroups(0.5, 20, 20), 0.90), Reported::D, ',',
       "t(38) = 1,58; p = 0,122; d = 0,50; 90 %-KI [-0,03; 1,03]",
       "t(38) = 1.58, p = .122, d = 0.50, 90% CI [-0.03, 1.03]", ""},
      {"99.9 %", AtLevel(effect::TwoGroups(0.5, 20, 20), 0.999), Reported::D, ',',
       "t(38) = 1,58; p = 0,122; d = 0,50; 99,9 %-KI [-0,56; 1,55]",
       "t(38) = 1.58, p = .122, d = 0.50, 99.9% CI [-0.56, 1.55]", ""},
      // Beyond |t| 1000 there is no interval; the rest of the line stands.
      {"no interval", effect::TValueTwoGroups(2000.0, 20, 20), Reported::D, ',',
       "t(38) = 2000,00; p < 0,001; d = 632,46", "t(38) = 2000.00, p < .001, d = 632.46", ""},
  };
  for (const ReportCase& c : cases) {
    SCOPED_TRACE(c.name);
    const effect::ReportLines lines =
        effect::Report(effect::Compute(c.inputs), c.reported, c.separator);
    EXPECT_EQ(lines.danish, c.danish);
    EXPECT_EQ(lines.apa, c.apa);
    EXPECT_EQ(lines.why, c.why);
  }
}

// The intervals of d at other levels: tests/data/level_intervals.py
// (mpmath, the noncentral t's roots); g's are J times d's.
TEST(EffectFigures, IntervalsAtAnyLevel) {
  const struct {
    const char* name;
    Inputs inputs;
    double lower, upper;
  } rows[] = {
      {"50 %", AtLevel(effect::TwoGroups(0.5, 20, 20), 0.50), 0.279953446557334, 0.713451636750779},
      {"90 %", AtLevel(effect::TwoGroups(0.5, 20, 20), 0.90), -0.0317964764857652,
       1.02535979305105},
      {"99 %", AtLevel(effect::TwoGroups(0.5, 20, 20), 0.99), -0.330829932202132, 1.32466940087443},
      {"99.9 %", AtLevel(effect::TwoGroups(0.5, 20, 20), 0.999), -0.560352611562349,
       1.55448658594092},
      // Typed in per cent: 99.9 / 100 is an ulp above 0.999.
      {"99.9 % from per cent", AtLevel(effect::TwoGroups(0.5, 20, 20), 99.9 / 100),
       -0.560352611562349, 1.55448658594092},
      {"two degrees of freedom, 99 %", AtLevel(effect::OneGroup(1.2, 3), 0.99), -0.845415234518347,
       3.2804014099865},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const Figures f = effect::Compute(row.inputs);
    EXPECT_EQ(f.level, row.inputs.level);
    ExpectFigure("d lower", f.dLower, row.lower);
    ExpectFigure("d upper", f.dUpper, row.upper);
    ExpectFigure("g lower", f.gLower, *f.g.value / *f.d.value * row.lower);
  }
  // Outside 50 % to 99.9 % there are no intervals; the other figures stay.
  for (const double level : {0.49, 0.9995, 1.0, kNaN}) {
    SCOPED_TRACE(level);
    const Figures f = effect::Compute(AtLevel(effect::TwoGroups(0.5, 20, 20), level));
    EXPECT_FALSE(f.dLower.available());
    EXPECT_FALSE(f.gUpper.available());
    EXPECT_TRUE(f.p.available());
    EXPECT_TRUE(f.g.available());
  }
}

// ------------------------------------------------------------ Welch, SMDH, equivalence

using effect::GroupSummary;

// R 4.x, tests/data/equivalence_values.R: t.test on samples with exactly
// these means and SDs, and metafor 3.8's escalc("SMDH") with summary(level).
const GroupSummary kExampleA{5.25, 0.95, 95}, kExampleB{5.22, 0.83, 89};
const GroupSummary kUnequalA{10, 2, 12}, kUnequalB{8.5, 5, 30};

TEST(Welch, MatchesR) {
  const struct {
    const char* name;
    GroupSummary a, b;
    double t, df, p;
  } rows[] = {
      {"similar SDs", kExampleA, kExampleB, 0.228479354500015, 181.134367160507537,
       0.819531341224547},
      {"unequal SDs and sizes", kUnequalA, kUnequalB, 1.388730149658827, 39.976982097186720,
       0.172603953979166},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const effect::WelchTest w = effect::Welch(row.a, row.b);
    ExpectFigure("t", w.t, row.t);
    ExpectFigure("df", w.df, row.df);
    ExpectFigure("p", w.p, row.p);
  }
  for (const GroupSummary& bad : {GroupSummary{1, 0, 10}, GroupSummary{1, 1, 1},
                                  GroupSummary{kNaN, 1, 10}, GroupSummary{1, -1, 10}}) {
    EXPECT_FALSE(effect::Welch(kExampleA, bad).t.available());
    EXPECT_FALSE(effect::Welch(bad, kExampleA).p.available());
  }
}

TEST(AverageVarianceSmd, MatchesMetafor) {
  const struct {
    const char* name;
    GroupSummary a, b;
    double level, d, variance, lower, upper;
  } rows[] = {
      {"90 %", kExampleA, kExampleB, 0.90, 0.0334927122240192, 0.0217272171125309,
       -0.208961262860981, 0.275946687309019},
      {"95 %", kExampleA, kExampleB, 0.95, 0.0334927122240192, 0.0217272171125309,
       -0.255409018172439, 0.322394442620478},
      {"99 %", kUnequalA, kUnequalB, 0.99, 0.3864790274599710, 0.0833349032138335,
       -0.357105847372684, 1.130063902292626},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const effect::AverageVarianceD d = effect::AverageVarianceSmd(row.a, row.b, row.level);
    ExpectFigure("d", d.d, row.d);
    ExpectFigure("variance", d.variance, row.variance);
    ExpectFigure("se", d.se, std::sqrt(row.variance));
    ExpectFigure("lower", d.lower, row.lower);
    ExpectFigure("upper", d.upper, row.upper);
  }
  const effect::AverageVarianceD outside = effect::AverageVarianceSmd(kExampleA, kExampleB, 0.3);
  EXPECT_TRUE(outside.d.available());
  EXPECT_FALSE(outside.lower.available());
}

TEST(Welch, WhenStudentAndWelchDiffer) {
  const struct {
    const char* name;
    double studentP, welchP;
    GroupSummary a, b;
    bool acrossAlpha, unequalVariances;
  } rows[] = {
      {"alike", 0.820308898797911, 0.819531341224547, kExampleA, kExampleB, false, false},
      // Variances 4 and 25 with 12 and 30.
      {"variances 6 times apart, unequal sizes", 0.322568289486196, 0.172603953979166, kUnequalA,
       kUnequalB, false, true},
      {"variances apart, equal sizes", 0.3, 0.2, {10, 2, 30}, {8.5, 5, 30}, false, false},
      {"variances a little under twice apart",
       0.3,
       0.2,
       {10, 1, 12},
       {8.5, 1.414, 30},
       false,
       false},
      {"variances a little over twice apart", 0.3, 0.2, {10, 1.415, 12}, {8.5, 1, 30}, false, true},
      {"p on either side of alpha", 0.04, 0.06, kExampleA, kExampleB, true, false},
      {"both", 0.06, 0.04, kUnequalA, kUnequalB, true, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const auto contrast = effect::CompareStudentWelch(row.studentP, row.welchP, 0.05, row.a, row.b);
    EXPECT_EQ(contrast.acrossAlpha, row.acrossAlpha);
    EXPECT_EQ(contrast.unequalVariances, row.unequalVariances);
    EXPECT_EQ(contrast.Matters(), row.acrossAlpha || row.unequalVariances);
  }
}

// R's t.test against each bound (alternative "greater" at the lower,
// "less" at the upper) and its 90 % interval: tests/data/equivalence_values.R.
// The first is also a published result: raw bounds +/-0.3835687, t1 3.14973
// (p 0.000956), t2 -2.692771 (p 0.003876) on df 181.1344, 90 % interval
// -0.1870843 to 0.2470843.
TEST(Equivalence, MatchesR) {
  using effect::Conclusion;
  const auto two = [](GroupSummary a, GroupSummary b, bool welch) {
    effect::EquivalenceInput in;
    in.a = a;
    in.b = b;
    in.welch = welch;
    in.lower = -0.43;
    in.upper = 0.43;
    return in;
  };
  effect::EquivalenceInput one;
  one.twoGroups = false;
  one.a = {0.12, 0.5, 40};
  one.lower = -0.2;
  one.upper = 0.25;
  one.unit = effect::BoundUnit::Raw;
  effect::EquivalenceInput three = one;
  three.a = {0.1, 0.4, 3};
  three.lower = -1;
  three.upper = 1;
  const struct {
    const char* name;
    effect::EquivalenceInput in;
    double bound, t1, p1, t2, p2, df, ciLower, ciUpper;
    Conclusion conclusion;
  } rows[] = {
      {"Welch", two(kExampleA, kExampleB, true), 0.383568677031897, 3.14973014565574,
       9.56008259978251e-04, -2.69277143665571, 3.87552174484783e-03, 181.134367160508,
       -0.187084311828454, 0.247084311828454, Conclusion::Equivalent},
      {"Student", two(kExampleA, kExampleB, false), 0.384416363529768, 3.14232701744827,
       9.78515297408394e-04, -2.68737485426383, 3.93458568694388e-03, 182, -0.188036421077777,
       0.248036421077778, Conclusion::Equivalent},
      {"Welch, undecided", two(kUnequalA, kUnequalB, true), 1.63739121776074037,
       2.90465985025277496, 0.00298155753440033, -0.12719955093512098, 0.44971006518554868,
       39.97698209718672047, -0.31879179010352743, 3.31879179010352754, Conclusion::Undecided},
      {"Student, undecided", two(kUnequalA, kUnequalB, false), 1.885391869081863, 2.260488894518648,
       0.014651842059753, -0.257333293688569, 0.399120353196662, 40, -1.021797626661487,
       4.021797626661487, Conclusion::Undecided},
      {"one group, raw bounds", one, 0.25, 4.047715405015524404, 0.000118690484069347,
       -1.644384383287558427, 0.054067515148503713, 39, -0.013201073939022244, 0.253201073939022081,
       Conclusion::Undecided},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const effect::EquivalenceResult r = effect::Equivalence(row.in);
    ExpectFigure("upper raw", r.upperRaw, row.bound);
    ExpectFigure("t1", r.t1, row.t1);
    ExpectFigure("p1", r.p1, row.p1);
    ExpectFigure("t2", r.t2, row.t2);
    ExpectFigure("p2", r.p2, row.p2);
    ExpectFigure("df", r.df, row.df);
    ExpectFigure("ci lower", r.ciLower, row.ciLower);
    ExpectFigure("ci upper", r.ciUpper, row.ciUpper);
    EXPECT_NEAR(r.level, 0.90, 1e-15);
    ASSERT_TRUE(r.conclusion.has_value());
    EXPECT_EQ(*r.conclusion, row.conclusion);
  }
  // The bounds in the other unit: raw over the SD, and d times it.
  const effect::EquivalenceResult welch = effect::Equivalence(two(kExampleA, kExampleB, true));
  ExpectFigure("lower d", welch.lowerD, -0.43);
  ExpectFigure("sd", welch.sd, std::sqrt((0.95 * 0.95 + 0.83 * 0.83) / 2));
  ExpectFigure("lower raw of one", effect::Equivalence(one).lowerD, -0.2 / 0.5);
}

TEST(Equivalence, NotEquivalentAndBadInput) {
  effect::EquivalenceInput far;
  far.twoGroups = false;
  far.a = {1, 0.5, 40};
  far.lower = -0.2;
  far.upper = 0.2;
  far.unit = effect::BoundUnit::Raw;
  ASSERT_TRUE(effect::Equivalence(far).conclusion.has_value());
  EXPECT_EQ(*effect::Equivalence(far).conclusion, effect::Conclusion::NotEquivalent);
  far.a.mean = -1;
  EXPECT_EQ(*effect::Equivalence(far).conclusion, effect::Conclusion::NotEquivalent);

  effect::EquivalenceInput crossed = far;
  crossed.lower = 0.2;
  crossed.upper = -0.2;
  effect::EquivalenceInput equal = far;
  equal.upper = equal.lower;
  effect::EquivalenceInput alpha = far;
  alpha.alpha = 0.5;
  effect::EquivalenceInput noSd = far;
  noSd.a.sd = 0;
  effect::EquivalenceInput oneObservation = far;
  oneObservation.a.n = 1;
  effect::EquivalenceInput noB;  // two groups without group B
  noB.a = {1, 1, 10};
  for (const auto& bad : {crossed, equal, alpha, noSd, oneObservation, noB}) {
    const effect::EquivalenceResult r = effect::Equivalence(bad);
    EXPECT_FALSE(r.t1.available());
    EXPECT_FALSE(r.ciLower.available());
    EXPECT_FALSE(r.conclusion.has_value());
  }
}

// Far ends of the inputs, whose power follows from the window of the mean:
// bounds wider than any sample SD reach (1), a true effect or a standard
// error beyond any bound (0), bounds too narrow for any SD (0), a window
// of +/-8.4 standard errors at 2^32 degrees of freedom (1 - 4e-17), and an
// upper bound at infinity, where only the lower test can fail (alpha).
TEST(Equivalence, PowerAtTheEnds) {
  const double huge = std::numeric_limits<double>::max();
  const struct {
    double df, seFactor, effect, lower, upper, power;
  } rows[] = {
      {2, 1, 0, -huge, huge, 1},
      {2, 1, 1e300, -1, 1, 0},
      {10, 1e300, 0, -1, 1, 0},
      {1, 1e-10, 0, -1e-300, 1e-300, 0},
      {4294967292, 1e-5, 0, -1e-4, 1e-4, 1},
      {3, 1, 0, -1e-300, 1e300, 0.05},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.df);
    const auto power =
        effect::EquivalencePower(row.df, row.seFactor, row.effect, row.lower, row.upper, 0.05);
    ASSERT_TRUE(power.has_value());
    EXPECT_NEAR(*power, row.power, 1e-9);
  }
  EXPECT_FALSE(effect::EquivalencePower(0.5, 1, 0, -1, 1, 0.05));
  EXPECT_FALSE(effect::EquivalencePower(10, 1, kNaN, -1, 1, 0.05));
  EXPECT_FALSE(effect::EquivalencePower(10, 1, 0, 1, -1, 0.05));
  EXPECT_FALSE(effect::EquivalencePower(10, 1, 0, -1, 1, 0.5));
}

TEST(Equivalence, ConclusionAndReportLines) {
  effect::EquivalenceInput in;
  in.a = kExampleA;
  in.b = kExampleB;
  in.welch = true;
  in.lower = -0.43;
  in.upper = 0.43;
  const effect::EquivalenceResult r = effect::Equivalence(in);
  EXPECT_EQ(effect::EquivalenceConclusionText(r, ','),
            "Ækvivalent: begge ensidede test afviser, og intervallet ligger inden for grænserne "
            "-0,38 til 0,38.");
  const effect::ReportLines lines = effect::EquivalenceReport(r, ',');
  EXPECT_EQ(lines.danish,
            "TOST: t(181,13) = -2,69; p = 0,004; 90 %-KI [-0,19; 0,25]; grænser [-0,38; 0,38]");
  EXPECT_EQ(lines.apa,
            "TOST: t(181.13) = -2.69, p = .004, 90% CI [-0.19, 0.25], bounds [-0.38, 0.38]");
  in.welch = false;
  EXPECT_EQ(effect::EquivalenceReport(effect::Equivalence(in), '.').danish,
            "TOST: t(182) = -2.69, p = 0.004, 90 %-KI [-0.19, 0.25], grænser [-0.38, 0.38]");
  in.upper = in.lower;
  EXPECT_EQ(effect::EquivalenceReport(effect::Equivalence(in), ',').why,
            effect::kNoEquivalenceReport);
  EXPECT_EQ(effect::EquivalenceConclusionText(effect::Equivalence(in), ','), "");
}

}  // namespace
