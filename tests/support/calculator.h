// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/calculator.h"

namespace testsupport {

// "&Beregn" for a test that does not look at the details' inputs.
void Button3Click(core::Controls& window, core::CalcRecord& record);

}  // namespace testsupport
