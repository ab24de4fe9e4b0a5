// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/calculator.h"

namespace testsupport {

// The record of the worked example: means 10.5 and 8.25, standard
// deviations 2 and 2, sizes 20 and 20, pooled sd 2, d 1.125, significance
// 0.0012345, number 1. Its result line is
// "  1  10.500   8.250    2.000    2.000   20   20     2.000     1.125   0.00123".
core::CalcRecord WorkedExample();

}  // namespace testsupport
