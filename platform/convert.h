// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Text to number, as the user's input fields are read. Any text gets a value
// or an EConvertError whose message quotes the text; nothing else can happen.

namespace rtl {

// Blanks before and after are ignored; then an optional sign, digits with at
// most one decimal separator (the caller passes the user's regional one), and
// an optional exponent "E"/"e" with optional sign and digits. No thousands
// separators. A number beyond the double range is not valid; one too small
// for it becomes 0 or a subnormal, as in arithmetic.
// Raises EConvertError "'<text>' is not a valid floating point value".
double StrToFloat(std::string_view text, char decimalSeparator);

// A whole number in the 32-bit signed range: blanks before and after, an
// optional sign, decimal digits.
// Raises EConvertError "'<text>' is not a valid integer value".
std::int32_t StrToInt(std::string_view text);

// As StrToInt, but yields `fallback` where StrToInt would raise.
std::int32_t StrToIntDef(std::string_view text, std::int32_t fallback);

}  // namespace rtl
