// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/real.h"

#include <limits>

#include "platform/exceptions.h"
#include "platform/report.h"

namespace rtl {

void RaiseInvalidOp() { throw EInvalidOp(); }
void RaiseZeroDivide() { throw EZeroDivide(); }
void RaiseOverflow() { throw EOverflow(); }

Real Sqrt(Real x) {
  const double v = x.value();
  if (v < 0.0) {  // false for a NaN, which passes on quietly
    Report(ReportKind::MathError, "sqrt: DOMAIN error");
    return Real(std::numeric_limits<double>::quiet_NaN());
  }
  return Real(std::sqrt(v));
}

}  // namespace rtl
