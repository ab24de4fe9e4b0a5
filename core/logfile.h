// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// What saving the result log writes and asks, for every view: the file's
// bytes and the question about characters the file cannot hold. Where the
// file goes and how the question is shown is the view's part.

namespace core {

// The saved file: the log's UTF-8 text in Windows-1252, each line feed
// written as CR LF; a character the code page lacks becomes "?".
std::string LogFileBytes(std::string_view utf8);

// How many of the characters the code page lacks the question names.
inline constexpr std::size_t kNamedCharacters = 5;

// The characters of the UTF-8 text that Windows-1252 lacks, each once, in
// the order of their first appearance, at most `limit` of them. A line
// separator (U+2028, a line break within a line) is a line break, not one
// of them.
std::vector<char32_t> CharactersOutsideWindows1252(std::string_view utf8, std::size_t limit);

// Whether the view shows the character by itself: not a control, format or
// unassigned character, not a separator, not a non-spacing mark. Unicode's
// categories are the view's platform's.
using HasGlyph = bool (*)(char32_t c);

// The question before a save that would turn characters into "?", naming
// the first kNamedCharacters of `lacking` (found with a limit one higher,
// so that "med flere" tells of more), each with its glyph when it has one
// and its code; empty when `lacking` is.
std::string SaveQuestion(const std::vector<char32_t>& lacking, HasGlyph hasGlyph);

}  // namespace core
