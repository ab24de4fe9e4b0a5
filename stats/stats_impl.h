// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/real.h"
#include "stats/stats.h"

// The statistical functions, written once over the arithmetic type T and
// instantiated twice (stats.cpp):
//
//   T = double     the plain run: the steps without checks;
//   T = rtl::Real  the checked run: every division, comparison, ln and exp
//                  follows the fault model (platform/real.h).
//
// Each public function in stats.h computes the plain run first, watched by
// the processor's sticky exception flags (invalid operation, division by
// zero, overflow), and returns its result when no flag was raised, every
// argument was finite and the run did not give up. Otherwise it computes the
// checked run, which raises the fault at its step or calls STATERROR exactly
// as if it had been the only run. Where the machine keeps no such flags
// (WebAssembly), only the checked run is made (platform/fpflags.h).
//
// Why the plain run is safe. rtl::Real faults where IEEE arithmetic makes an
// infinity from finite operands (overflow, x/0: those two flags) or a NaN
// from non-NaN operands (the invalid flag), and where an ordered comparison
// meets a NaN. With finite arguments, every NaN or infinity in the plain run
// therefore comes from an operation that raised a watched flag, so a quiet
// comparison that later meets it cannot hide a fault: the flag is already
// up and the checked run follows. When no flag was raised, every value was
// finite all the way, both runs took the same steps on the same values, and
// their results are the same bits (the StatsTwoPass tests compare them on
// grids).
//
// The rule for anyone who edits the templates below:
//   - Compute only with T's operations (+ - * /, comparisons, Ln, Exp, Abs).
//     A std:: maths function or a value taken out as a plain double would
//     escape the checks of the checked run.
//   - Every loop ends also after a NaN or an infinity has come up quietly,
//     through an iteration limit or a test that a NaN ends (the plain run
//     only looks at the flags when it is over).
//   - No side effects: the plain run's work is thrown away after a fault.
//   - Keep the build in ISO C++ (CMAKE_CXX_EXTENSIONS OFF): no contraction
//     into fused multiply-adds, which could differ between the two types.
//
// Each routine keeps its exact steps and order of operations, since the
// constants and stopping rules fix the displayed digits. Arguments arrive as
// T; a double argument converts implicitly. A routine that meets an invalid
// argument or does not converge calls Fail<T>: with rtl::Real that is
// stats::STATERROR (which ends the process); the plain run throws
// PlainGaveUp instead, so that stats.cpp can hand the case to rtl::Real.
//
// The methods are those of Press, Flannery, Teukolsky and Vetterling,
// Numerical Recipes (first edition, 1986), routines gammln, gser, gcf,
// gammp, erf, betacf and betai, on the series and continued fractions of
// Abramowitz and Stegun, Handbook of Mathematical Functions (1964),
// chapters 6, 7 and 26.
//
// Accuracy. The series and continued fractions stop when the last term or
// change is below kEps = 3e-7 relative to the sum; what remains is of that
// order, so a probability (at most 1) is off by a few times 1e-7 at most.
// The results are shown with five decimals (half a unit is 5e-6), so such
// an error moves a shown digit only when the exact value lies within it of
// a rounding boundary. LNGAMMA adds about 2e-10 absolute.
//
// Template names: stats::detail::LNGAMMA, GSER, GCF, GAMMP, ERF, BETACF,
// BETAI, TDIST, NORMDIST, NORMDENS, NORMINV, TCRIT, TPOWER (e.g.
// stats::detail::TPOWER<double>(2.5, 30)).

namespace stats::detail {

// ln, e^x and |x| for both types: rtl::Real's checked ones, and plain ones
// for double.
using rtl::Abs;
using rtl::Exp;
using rtl::Ln;

// Thrown by a plain-double routine where the checked one would call STATERROR,
// or would fault in ln or e^x.
struct PlainGaveUp {};

// The math library need not raise the flag of a fault in ln or e^x (MinGW-w64's
// only sets errno), so the plain ones give up where the checked ones fault.
inline double Ln(double x) {
  if (!(x > 0.0)) [[unlikely]] {
    throw PlainGaveUp{};
  }
  return std::log(x);
}
inline double Exp(double x) {
  const double r = std::exp(x);
  if (std::isinf(r)) [[unlikely]] {
    throw PlainGaveUp{};
  }
  return r;
}
inline double Abs(double x) { return std::fabs(x); }

template <typename T>
[[noreturn]] void Fail(const char* message) {
  if constexpr (std::is_same_v<T, double>) {
    throw PlainGaveUp{};
  } else {
    STATERROR(message);
  }
}

// The most terms or iterations of one series or continued fraction, and
// their relative tolerance.
inline constexpr int kItMax = 100;
inline constexpr double kEps = 3e-7;

// Lanczos coefficients c1 to c6 of LNGAMMA, and its scale factor (close to,
// but not, sqrt(2*pi); not SQRT2PI).
inline constexpr std::array<double, 6> kLanczos = {
    76.18009173, -86.50532033, 24.01409822, -1.231739516, 0.00120858003, -5.36382e-6,
};
inline constexpr double kLanczosScale = 2.50662827465;

// The double sqrt(2) of NORMDIST.
inline constexpr double kSqrt2 = 1.4142135623730951;

// NORMINV: tolerance on the size of a Newton step, step limit, and the
// result when the limit is passed.
inline constexpr double kNormInvTol = 5e-5;
inline constexpr int kNormInvMaxSteps = 1000;
inline constexpr double kNormInvFailed = -100.0;

// Two-sided 5 % critical t values for df = 1 to 20, held as single-precision
// floats and widened to a double when read: the displayed power depends on
// their rounding (12.706f reads as 12.706000328063965).
inline constexpr std::array<float, 20> kCriticalT = {
    12.706f, 4.303f, 3.182f, 2.776f, 2.571f, 2.447f, 2.365f, 2.306f, 2.262f, 2.228f,
    2.201f,  2.179f, 2.160f, 2.145f, 2.131f, 2.120f, 2.110f, 2.101f, 2.093f, 2.086f,
};

// The critical-t search: target probability and tolerance on |TDIST - target|.
inline constexpr double kTarget = 0.975;
inline constexpr double kTcritTol = 1e-5;

// ------------------------------------------ log-gamma, incomplete gamma, erf

// ln Gamma(z) for z > 0, by Lanczos's approximation ("A precision
// approximation of the gamma function", SIAM J. Numer. Anal. B 1, 1964) with
// six terms, gamma = 5 and the coefficients of Numerical Recipes' gammln:
// |error| below 2e-10 for z > 0. No reflection formula; the same steps serve
// for 0 < z < 1. Not exactly 0 at 1 and 2 (-3.4e-11, -7.8e-11).
template <typename T>
T LNGAMMA(T z) {
  T y = z - 1.0;
  T t = y + 5.5;
  t = t - (y + 0.5) * Ln(t);
  T s = 1.0;
  for (const double c : kLanczos) {
    y = y + 1.0;
    s = s + c / y;
  }
  return Ln(kLanczosScale * s) - t;
}

// P(a, x) by its power series, e^-x x^a sum x^n / Gamma(a + n + 1)
// (Abramowitz and Stegun 6.5.29, Numerical Recipes' gser); it converges fast
// for x < a + 1. Stops at the first term below kEps times the sum, after at
// most kItMax terms. Also delivers ln Gamma(a).
template <typename T>
void GSER(T& gamser, T a, T x, T& gln) {
  gln = LNGAMMA<T>(a);
  if (x <= 0.0) {
    if (x < 0.0) Fail<T>("x less than 0 in routine GSER");
    gamser = 0.0;
    return;
  }
  T term = 1.0 / a;
  T sum = term;
  T d = a;
  for (int n = 1; n <= kItMax; ++n) {
    d = d + 1.0;
    term = term * (x / d);
    sum = sum + term;
    if (Abs(term) < Abs(sum) * kEps) {
      gamser = sum * Exp(a * Ln(x) - x - gln);
      return;
    }
  }
  Fail<T>("a too large or ITMAX too small in routine GSER");
}

// Q(a, x) = 1 - P(a, x) by Legendre's continued fraction (Abramowitz and
// Stegun 6.5.31, Numerical Recipes' gcf, first edition), which converges fast
// for x >= a + 1: the recurrence of the convergents, rescaled every iteration
// by the latest denominator. Stops when two convergents agree to kEps
// relative, after at most kItMax iterations. Also delivers ln Gamma(a).
template <typename T>
void GCF(T& gammcf, T a, T x, T& gln) {
  gln = LNGAMMA<T>(a);
  T a0 = 1.0;
  T a1 = x;
  T b0 = 0.0;
  T b1 = 1.0;
  T f = 1.0;
  T vprev = 0.0;
  for (int n = 1; n <= kItMax; ++n) {
    const T an = n;
    const T k = an - a;
    a0 = (a0 * k + a1) * f;
    b0 = (b0 * k + b1) * f;
    const T h = an * f;
    a1 = x * a0 + h * a1;
    b1 = x * b0 + h * b1;
    if (a1 == 0.0) continue;
    f = 1.0 / a1;
    const T v = b1 * f;
    if (Abs((v - vprev) / v) < kEps) {
      gammcf = v * Exp(a * Ln(x) - x - gln);
      return;
    }
    vprev = v;
  }
  Fail<T>("a too large, ITMAX too small in routine GCF");
}

// The regularised lower incomplete gamma function P(a, x): the series below
// a + 1, one minus the continued fraction from a + 1 on.
template <typename T>
T GAMMP(T a, T x) {
  if (x < 0.0 || a <= 0.0) Fail<T>("Invalid argument in routine GAMMP");
  T value = 0.0;
  T gln = 0.0;
  if (x < a + 1.0) {
    GSER<T>(value, a, x, gln);
    return value;
  }
  GCF<T>(value, a, x, gln);
  return 1.0 - value;
}

// The error function, as P(1/2, x^2) with the sign of x (Abramowitz and
// Stegun 7.1.1 with 6.5.1); as accurate as GAMMP, so about 3e-7.
template <typename T>
T ERF(T x) {
  if (x >= 0.0) return GAMMP<T>(0.5, x * x);
  return -GAMMP<T>(0.5, x * x);
}

// --------------------------------------- incomplete beta, t distribution

// The continued fraction of the incomplete beta function (Abramowitz and
// Stegun 26.5.8, Numerical Recipes' betacf, first edition): two terms (one
// even, one odd) per iteration through the recurrence of the convergents,
// rescaled every iteration by the latest denominator. Stops when two
// successive values agree to kEps relative, after at most kItMax
// iterations; it needs about sqrt(max(a, b)) of them.
template <typename T>
T BETACF(T a, T b, T x) {
  const T s = a + b;
  const T u = a + 1.0;
  const T w = a - 1.0;
  T pm = 1.0;
  T qm = 1.0;
  T p = 1.0;
  T q = 1.0 - s * x / u;
  for (int m = 1; m <= kItMax; ++m) {
    const T em = m;
    const T e = 2.0 * em;
    T d = em * (b - em) * x / ((w + e) * (a + e));  // even term
    const T p1 = p + d * pm;
    const T q1 = q + d * qm;
    d = -(a + em) * (s + em) * x / ((u + e) * (a + e));  // odd term
    const T p2 = p1 + d * p;
    const T q2 = q1 + d * q;
    const T pold = p;
    pm = p1 / q2;
    qm = q1 / q2;
    p = p2 / q2;
    q = 1.0;
    if (Abs(p - pold) < kEps * Abs(p)) return p;
  }
  Fail<T>("a or b too big, or ITMAX too small in BETACF");
}

// The regularised incomplete beta function I_x(a, b): the front factor
// x^a (1 - x)^b / (a B(a, b)) through LNGAMMA, times the continued fraction;
// above (a + 1)/(a + b + 2), where the fraction converges slowly, through
// I_x(a, b) = 1 - I_(1-x)(b, a) (Numerical Recipes' betai).
template <typename T>
T BETAI(T a, T b, T x) {
  if (x < 0.0 || x > 1.0) Fail<T>("Bad argument in routine BETAI");
  T f = 0.0;
  if (!(x == 0.0 || x == 1.0)) {
    f = Exp(LNGAMMA<T>(a + b) - LNGAMMA<T>(a) - LNGAMMA<T>(b) + a * Ln(x) + b * Ln(1.0 - x));
  }
  if (x < (a + 1.0) / (a + b + 2.0)) return f * BETACF<T>(a, b, x) / a;
  return 1.0 - f * BETACF<T>(b, a, 1.0 - x) / b;
}

// Student's t distribution function with df degrees of freedom, through
// P(|t| > |x|) = I_r(df/2, 1/2) with r = df / (df + x^2), halved and added
// to or taken from 1/2 by the sign of x. About 3e-7 absolute, from BETACF's tolerance.
template <typename T>
T TDIST(T x, std::int32_t df) {
  const T n = static_cast<double>(df);
  const T r = n / (n + x * x);
  const T q = 1.0 - BETAI<T>(n * 0.5, 0.5, r);
  if (x < 0.0) return (1.0 - q) * 0.5;
  return (1.0 + q) * 0.5;
}

// --------------------------------------------------- normal distribution

// The normal distribution function, (1 + erf((x - mean) / (sd sqrt 2))) / 2
// (Abramowitz and Stegun chapter 26); about 1.5e-7 absolute, from ERF.
template <typename T>
T NORMDIST(T x, T mean, T sd) {
  const T z = (x - mean) / (sd * kSqrt2);
  return (ERF<T>(z) + 1.0) * 0.5;
}

// The standard normal density, e^(-x^2/2) / sqrt(2 pi), to rounding.
template <typename T>
T NORMDENS(T x) {
  return Exp(-x * x * 0.5) / SQRT2PI;
}

// The standard normal quantile, by Newton's method on NORMDIST started at 0,
// ending at the first step no longer than kNormInvTol = 5e-5; -100 when 1000
// steps pass without one. Newton's convergence is quadratic, so the result
// solves NORMDIST(x) = p far closer than the last step; it is as accurate as
// NORMDIST makes it (at 0.975, 8e-8 above the exact 1.959963985).
template <typename T>
T NORMINV(T p) {
  int steps = 0;
  T next = 0.0;
  for (;;) {
    const T x = next;
    next = x - (NORMDIST<T>(x, 0.0, 1.0) - p) / NORMDENS<T>(x);
    ++steps;
    if (steps > kNormInvMaxSteps) return kNormInvFailed;
    if (Abs(x - next) <= kNormInvTol) return next;
  }
}

// ---------------------------------------- critical t value, two-sided power

// The two-sided 5 % critical t value: the table for df 1 to 20, above that a
// search from NORMINV(0.975) with halving steps until TDIST is within 1e-5 of
// 0.975 (no iteration limit). Deliberately not the exact quantile: within
// 1e-5 in probability, so within about 2e-4 in t; the shown power depends on
// these very values.
//
// Outside the domain: for df <= 0 the table is skipped and the search
// runs, so its first TDIST fails as TDIST does (STATERROR "Bad argument in
// routine BETAI" for df < 0, EInvalidOp for df = 0). And a search whose step
// has become too small to move the candidate can never end; it returns the
// candidate then. With the program's initial steps (0.12, 0.2) and df >= 21
// this never happens (the search ends after at most 10 moves); it only
// guards against a step of 0, a negative or a too small one.
template <typename T>
T TCRIT(std::int32_t df, T step) {
  if (df >= 1 && df <= static_cast<std::int32_t>(kCriticalT.size())) {
    return static_cast<double>(kCriticalT[static_cast<std::size_t>(df - 1)]);
  }
  T tc = NORMINV<T>(kTarget);
  T t = TDIST<T>(tc, df);
  while (Abs(t - kTarget) > kTcritTol) {
    step = step * 0.5;
    const T before = tc;
    if (t < kTarget) {
      tc = tc + step;
    } else if (t > kTarget) {
      tc = tc - step;
    }
    if (tc == before) break;  // stuck: no later (smaller) step can move it either
    t = TDIST<T>(tc, df);
  }
  return tc;
}

// The power of a two-sided t test at alpha 0.05 for a t variable shifted by
// x: the two tails outside +-TCRIT(df, 0.12), the upper one first.
template <typename T>
T TPOWER(T x, std::int32_t df) {
  const T tc = TCRIT<T>(df, 0.12);
  return TwoSidedPower<T>(tc, x, [df](T at) { return TDIST<T>(at, df); });
}

}  // namespace stats::detail
