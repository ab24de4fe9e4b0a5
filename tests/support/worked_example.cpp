// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/worked_example.h"

namespace testsupport {

// Returns the record by value; fields not set here, such as df, keep what CalcRecord's own
// initialisation gives them.
core::CalcRecord WorkedExample() {
  core::CalcRecord r;
  r.Nr = 1;
  r.mA = 10.5;
  r.mB = 8.25;
  r.sdA = 2;
  r.sdB = 2;
  r.nA = 20;
  r.nB = 20;
  r.SizeAGiven = true;
  r.SizeBGiven = true;
  r.sd = 2;
  r.Cd = 1.125;
  r.signif = 0.0012345;
  return r;
}

}  // namespace testsupport
