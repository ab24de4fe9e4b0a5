// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/calculator.h"

#include <optional>

namespace testsupport {

void Button3Click(core::Controls& window, core::CalcRecord& record) {
  // Passed empty to core::Button3Click and dropped on return, since no caller reads it.
  std::optional<effect::Inputs> details;
  core::Button3Click(window, record, details);
}

}  // namespace testsupport
