// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

// Number texts as printf's "%<width>.<decimals>f" and "%<width>d" write them,
// always with a point whatever the locale, right-aligned in a minimum width
// (a longer text is never cut). Special values read "+NAN", "-NAN", "+INF"
// and "-INF", padded the same way.

namespace rtl {

std::string FormatFixed(double value, int width, int decimals);

std::string FormatInt(std::int64_t value, int width);

// A finite value in printf's "%.<digits>g": the shortest of fixed and
// exponent notation with that many significant digits, with a point.
std::string FormatGeneral(double value, int digits);

}  // namespace rtl
