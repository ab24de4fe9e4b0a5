// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The result log is saved as 8-bit text in the Windows-1252 code page, and
// tables of studies may come in it.

namespace text {

// UTF-8 to Windows-1252; a character the code page does not have becomes "?".
std::string Utf8ToWindows1252(std::string_view utf8);

// Whether the code page has the character (Unicode code point), so that it is
// saved as itself rather than as "?".
bool InWindows1252(char32_t c);

// The character's byte in the code page; "?" for one the code page lacks.
char ToWindows1252(char32_t c);

// Decodes the UTF-8 sequence at utf8[i]: its code point, or nothing for a
// malformed or overlong sequence, a surrogate or one beyond U+10FFFF; `used`
// is the bytes read (at least 1), so that decoding resumes at the first byte
// that did not fit.
std::optional<char32_t> DecodeUtf8(std::string_view utf8, std::size_t i, std::size_t& used);

// Whether the bytes are well-formed UTF-8.
bool IsUtf8(std::string_view text);

// Windows-1252 to UTF-8; the five unassigned bytes become the C1 code points
// of the same value.
std::string Windows1252ToUtf8(std::string_view text);

// Appends the code point's UTF-8 bytes.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace text
