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
    if (b.v_ == 0.0) return DivideByZero(a.v_, b.v_);
    return Checked(a.v_ / b.v_, a.v_, b.v_);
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
  static Real Checked(double r, double a, double b) {
    if (std::isfinite(r)) return Real(r);
    return Unusual(r, a, b);
  }
  static Real Unusual(double r, double a, double b);
  static Real DivideByZero(double a, double b);
  static void Ordered(Real a, Real b) {
    if (std::isnan(a.v_) || std::isnan(b.v_)) RaiseInvalidOp();
  }

  double v_ = 0.0;
};

// |x|; never faults.
inline Real Abs(Real x) { return Real(std::fabs(x.value())); }

// Natural logarithm: ln 0 is a division fault, ln of a negative number an
// invalid operation.
Real Ln(Real x);

// e^x: a finite x whose result leaves the double range is an overflow.
Real Exp(Real x);

// Square root: a negative argument is not trapped but reported as
// "sqrt: DOMAIN error" through the report hook, and yields +NaN.
Real Sqrt(Real x);

}  // namespace rtl
