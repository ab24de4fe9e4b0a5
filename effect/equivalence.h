// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "effect/effect.h"

// Two groups (or one) given by their means, SDs and sizes: Welch's test,
// d with the average variance in its denominator, and the equivalence test
// (two one-sided t tests against bounds). Boost.Math's t distribution and
// quantiles; nothing here throws, a figure Boost cannot give is unavailable.

namespace effect {

// A group's summary: its mean, its SD and its size.
struct GroupSummary {
  double mean = 0;
  double sd = 0;
  double n = 0;
};

// Welch's t test of mean A - mean B: t, the Welch-Satterthwaite degrees of
// freedom and the two-sided p. Unavailable without two SDs above 0 and two
// sizes of at least 2.
struct WelchTest {
  Figure t, df, p;
};
WelchTest Welch(const GroupSummary& a, const GroupSummary& b);

// d with the SD sqrt((sA^2 + sB^2) / 2), as metafor's escalc("SMDH") gives it:
// bias-corrected by Hedges' J at nA + nB - 2 degrees of freedom, its
// large-sample variance (Bonett's, times J^2) and standard error, and the
// interval d -/+ z sqrt(variance) at `level`.
struct AverageVarianceD {
  Figure d, variance, se, lower, upper;
};
AverageVarianceD AverageVarianceSmd(const GroupSummary& a, const GroupSummary& b,
                                    double level = 0.95);

// Whether Student's and Welch's answers differ enough to say so: their p on
// either side of alpha, or one variance more than twice the other with
// unequal sizes.
struct StudentWelchContrast {
  bool acrossAlpha = false;
  bool unequalVariances = false;
  bool Matters() const { return acrossAlpha || unequalVariances; }
};
StudentWelchContrast CompareStudentWelch(double studentP, double welchP, double alpha,
                                         const GroupSummary& a, const GroupSummary& b);

// ------------------------------------------------------------ equivalence

enum class BoundUnit { D, Raw };
enum class Conclusion {
  Equivalent,     // both one-sided tests reject: the (1 - 2 alpha) interval lies within the bounds
  NotEquivalent,  // the (1 - 2 alpha) interval lies wholly beyond a bound
  Undecided,      // neither
};

struct EquivalenceInput {
  // Two groups: the difference mean A - mean B. One group (and paired data,
  // as the one group of differences): the mean against 0, group A only.
  bool twoGroups = true;
  bool welch = false;  // two groups: Welch's test instead of Student's
  GroupSummary a, b;
  // The bounds around 0, lower < upper, in d or in raw units. A d converts
  // with the SD of the test: Student's pooled SD, Welch's
  // sqrt((sA^2 + sB^2) / 2), one group's own SD.
  double lower = -0.5;
  double upper = 0.5;
  BoundUnit unit = BoundUnit::D;
  double alpha = 0.05;  // each one-sided test's, in (0, 0.5)
};

struct EquivalenceResult {
  Figure difference;                     // mean A - mean B (one group: the mean)
  Figure se;                             // its standard error
  Figure sd;                             // the SD that converts between d and raw units
  Figure lowerRaw, upperRaw;             // the bounds in raw units
  Figure lowerD, upperD;                 // and in d
  Figure t1, p1;                         // H0: difference <= lower; p1 = P(T >= t1)
  Figure t2, p2;                         // H0: difference >= upper; p2 = P(T <= t2)
  Figure df;                             // Student's, Welch's or n - 1
  Figure ciLower, ciUpper;               // the (1 - 2 alpha) interval of the difference
  double level = 0.90;                   // that interval's level, 1 - 2 alpha
  std::optional<Conclusion> conclusion;  // none where a figure is missing
};

// Unavailable throughout for bounds not lower < upper, an alpha outside
// (0, 0.5), an SD not above 0 or a size below 2.
EquivalenceResult Equivalence(const EquivalenceInput& input);

// The power of the equivalence test (both one-sided tests at `alpha`
// reject), in units of the common SD: the true difference `effect`, the
// bounds `lower` < `upper`, the standard error's factor `seFactor`
// (sqrt(1/nA + 1/nB) for two groups, 1/sqrt(n) for one) and df degrees of
// freedom. Exact: the normal probability of the mean's window integrated
// over the chi distribution of the sample SD (Owen's Q), by bounded
// Gauss-Kronrod quadrature. Any df >= 1.
std::optional<double> EquivalencePower(double df, double seFactor, double effect, double lower,
                                       double upper, double alpha);

}  // namespace effect
