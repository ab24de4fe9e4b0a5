// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/json.h"

// The page's answers escape their texts with the one JSON helper.
namespace web {
using text::Json;
}  // namespace web
