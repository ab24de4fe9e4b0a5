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

// How many of the characters the code page lacks the question names.
inline constexpr std::size_t kNamedCharacters = 5;

// The saved file, written as the log is read, piece by piece: the log's text
// in Windows-1252, each line break (a line feed, U+2028 or U+2029) written
// as CR LF; a character the code page lacks becomes "?" and is noted, each
// once, in the order of its first appearance, at most `lackingLimit` of them.
// A surrogate without its partner is such a character, as its own code unit;
// a malformed UTF-8 sequence is, as U+FFFD.
class LogFileEncoder {
 public:
  explicit LogFileEncoder(std::size_t lackingLimit = kNamedCharacters + 1);

  // The bytes of the next piece of UTF-16, cut anywhere: a high surrogate at
  // the end waits for the next piece. The view holds until the next call.
  std::string_view Encode(std::u16string_view piece);

  // The bytes of the next piece of UTF-8, of whole sequences.
  std::string_view EncodeUtf8(std::string_view piece);

  // The bytes owed at the end of the text: "?" for a high surrogate that was
  // left waiting.
  std::string_view Finish();

  // The characters the code page lacks, so far.
  const std::vector<char32_t>& Lacking() const { return lacking_; }

 private:
  char* Reserve(std::size_t bytes);
  char* Put(char32_t c, char* out);

  std::string buffer_;  // reused, so that a long log costs one allocation
  std::vector<char32_t> lacking_;
  std::size_t lackingLimit_;
  char16_t pendingHigh_ = 0;
};

// The saved file of the log's UTF-8 text, as LogFileEncoder writes it.
std::string LogFileBytes(std::string_view utf8);

// The characters of the UTF-8 text that Windows-1252 lacks, as
// LogFileEncoder notes them, at most `limit` of them.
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
