// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// The result log is saved as 8-bit text in the Windows-1252 code page, and
// tables of studies may come in it.

namespace core {

// UTF-8 to Windows-1252; a character the code page does not have becomes "?".
std::string Utf8ToWindows1252(std::string_view utf8);

// Whether the code page has the character (Unicode code point), so that it is
// saved as itself rather than as "?".
bool InWindows1252(char32_t c);

// Whether the bytes are well-formed UTF-8.
bool IsUtf8(std::string_view text);

// Windows-1252 to UTF-8; the five unassigned bytes become the C1 code points
// of the same value.
std::string Windows1252ToUtf8(std::string_view text);

}  // namespace core
