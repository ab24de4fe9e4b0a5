#include "platform/real.h"

#include <limits>

#include "platform/exceptions.h"
#include "platform/report.h"

namespace rtl {

void RaiseInvalidOp() { throw EInvalidOp(); }
void RaiseZeroDivide() { throw EZeroDivide(); }
void RaiseOverflow() { throw EOverflow(); }

Real Real::Unusual(double r, double a, double b) {
  if (std::isnan(r)) {
    if (std::isnan(a) || std::isnan(b)) return Real(r);  // a quiet NaN passes on
    RaiseInvalidOp();                                     // inf - inf, 0 * inf, inf / inf
  }
  if (std::isinf(a) || std::isinf(b)) return Real(r);  // exact arithmetic on an infinity
  RaiseOverflow();
}

Real Real::DivideByZero(double a, double b) {
  if (std::isnan(a)) return Real(a);
  if (a == 0.0) RaiseInvalidOp();  // 0/0
  if (std::isinf(a)) {             // infinity / 0 is an exact infinity
    const bool negative = std::signbit(a) != std::signbit(b);
    const double inf = std::numeric_limits<double>::infinity();
    return Real(negative ? -inf : inf);
  }
  RaiseZeroDivide();
}

Real Ln(Real x) {
  const double v = x.value();
  if (std::isnan(v)) return x;
  if (v == 0.0) RaiseZeroDivide();
  if (v < 0.0) RaiseInvalidOp();
  return Real(std::log(v));
}

Real Exp(Real x) {
  const double v = x.value();
  const double r = std::exp(v);
  if (std::isinf(r) && std::isfinite(v)) RaiseOverflow();
  return Real(r);
}

Real Sqrt(Real x) {
  const double v = x.value();
  if (v < 0.0) {  // false for a NaN, which passes on quietly
    Report(ReportKind::MathError, "sqrt: DOMAIN error");
    return Real(std::numeric_limits<double>::quiet_NaN());
  }
  return Real(std::sqrt(v));
}

}  // namespace rtl
