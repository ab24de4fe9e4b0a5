// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// The result log is saved as 8-bit text in the Windows-1252 code page.

namespace core {

// UTF-8 to Windows-1252; a character the code page does not have becomes "?".
std::string Utf8ToWindows1252(std::string_view utf8);

// One character (Unicode code point) in Windows-1252; "?" where the code
// page does not have it.
char ToWindows1252(char32_t c);

// Whether the code page has the character (Unicode code point), so that it is
// saved as itself rather than as "?".
bool InWindows1252(char32_t c);

}  // namespace core
