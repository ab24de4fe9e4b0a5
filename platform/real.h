// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>

// Floating point with the fault model of the program: an operation that
// turns finite operands into an infinity or turns non-NaN operands into a NaN
// raises an exception instead (EOverflow, EZeroDivide, EInvalidOp), and an
// ordered comparison that meets a NaN raises EInvalidOp. Underflow is silent,
// and a NaN that is already there passes through arithmetic without a fault.
//
// The checks are explicit rather than done by hardware traps, so they behave
// the same whatever instructions the compiler picks for a comparison, and no
// trap is ever switched on for code that is not ours (the GUI toolkit
// computes with doubles too).

namespace rtl {

[[noreturn]] void RaiseInvalidOp();
[[noreturn]] void RaiseZeroDivide();
[[noreturn]] void RaiseOverflow();

class Real {
 public:
  constexpr Real() = default;
  constexpr Real(double v) : v_(v) {}  // NOLINT: implicit by design, like a double

  constexpr double value() const { return v_; }

  friend Real operator+(Real a, Real b) { return Checked(a.v_ + b.v_, a.v_, b.v_); }
  friend Real operator-(Real a, Real b) { return Checked(a.v_ - b.v_, a.v_, b.v_); }
  friend Real operator*(Real a, Real b) { return Checked(a.v_ * b.v_, a.v_, b.v_); }
  friend Real operator/(Real a, Real b) {
    const double r = a.v_ / b.v_;  // IEEE division: x/0 gives an infinity or a NaN
    if (!std::isfinite(r)) [[unlikely]] {
      if (b.v_ == 0.0 && std::isfinite(a.v_)) {
        if (a.v_ == 0.0) RaiseInvalidOp();  // 0/0
        RaiseZeroDivide();
      }
      return Checked(r, a.v_, b.v_);
    }
    return Real(r);
  }
  friend Real operator-(Real a) { return Real(-a.v_); }

  Real& operator+=(Real b) { return *this = *this + b; }
  Real& operator-=(Real b) { return *this = *this - b; }
  Real& operator*=(Real b) { return *this = *this * b; }
  Real& operator/=(Real b) { return *this = *this / b; }

  // Ordered comparisons signal on a NaN; equality is a quiet comparison.
  friend bool operator<(Real a, Real b) {
    Ordered(a, b);
    return a.v_ < b.v_;
  }
  friend bool operator>(Real a, Real b) {
    Ordered(a, b);
    return a.v_ > b.v_;
  }
  friend bool operator<=(Real a, Real b) {
    Ordered(a, b);
    return a.v_ <= b.v_;
  }
  friend bool operator>=(Real a, Real b) {
    Ordered(a, b);
    return a.v_ >= b.v_;
  }
  friend bool operator==(Real a, Real b) { return a.v_ == b.v_; }

 private:
  // The checks sit inline on the fast path and every fault path ends in a
  // call that does not return, so the compiler need not keep values alive
  // across it: the cost of a checked operation stays a compare and a branch.
  static Real Checked(double r, double a, double b) {
    if (!std::isfinite(r)) [[unlikely]] {
      if (std::isnan(r)) {
        if (!std::isnan(a) && !std::isnan(b)) RaiseInvalidOp();  // inf - inf, 0 * inf, inf / inf
      } else if (std::isfinite(a) && std::isfinite(b)) {
        RaiseOverflow();
      }
      // A NaN that was already there passes on; arithmetic on an infinity is exact.
    }
    return Real(r);
  }
  static void Ordered(Real a, Real b) {
    if (std::isunordered(a.v_, b.v_)) [[unlikely]] {
      RaiseInvalidOp();
    }
  }

  double v_ = 0.0;
};

// |x|; never faults.
inline Real Abs(Real x) { return Real(std::fabs(x.value())); }

// Natural logarithm: ln 0 is a division fault, ln of a negative number an
// invalid operation.
inline Real Ln(Real x) {
  const double v = x.value();
  if (!(v > 0.0)) [[unlikely]] {
    if (v == 0.0) RaiseZeroDivide();
    if (v < 0.0) RaiseInvalidOp();
  }
  return Real(std::log(v));  // a NaN passes on, ln(+inf) is +inf
}

// e^x: a finite x whose result leaves the double range is an overflow.
inline Real Exp(Real x) {
  const double r = std::exp(x.value());
  if (std::isinf(r) && std::isfinite(x.value())) [[unlikely]] {
    RaiseOverflow();
  }
  return Real(r);
}

// Square root: a negative argument is not trapped but reported as
// "sqrt: DOMAIN error" through the report hook, and yields +NaN.
Real Sqrt(Real x);

}  // namespace rtl
