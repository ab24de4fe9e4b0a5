// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/logfile.h"

#include <algorithm>
#include <cstdio>

#include "core/codepage.h"

namespace core {
namespace {

constexpr char32_t kLineSeparator = 0x2028;

// The code point of the UTF-8 sequence at `at`, moving `at` past it; a byte
// that starts no valid sequence stands for itself.
char32_t NextCodePoint(std::string_view utf8, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xE  ? 3
                       : (lead >> 3) == 0x1E ? 4
                                             : 1;
  if (at + length > utf8.size()) length = 1;
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) {
      ++at;
      return lead;
    }
    c = (c << 6) | (byte(at + i) & 0x3F);
  }
  at += length;
  return c;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string LogFileBytes(std::string_view utf8) {
  std::string text;
  text.reserve(utf8.size() + utf8.size() / 40);
  for (const char c : utf8) {
    if (c == '\n') text += '\r';
    text += c;
  }
  return Utf8ToWindows1252(text);
}

std::vector<char32_t> CharactersOutsideWindows1252(std::string_view utf8, std::size_t limit) {
  std::vector<char32_t> found;
  for (std::size_t at = 0; at < utf8.size() && found.size() < limit;) {
    const char32_t c = NextCodePoint(utf8, at);
    if (c == kLineSeparator || InWindows1252(c)) continue;
    if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
  }
  return found;
}

std::string SaveQuestion(const std::vector<char32_t>& lacking, HasGlyph hasGlyph) {
  if (lacking.empty()) return {};
  std::string list;
  for (std::size_t i = 0; i < lacking.size() && i < kNamedCharacters; ++i) {
    const char32_t c = lacking[i];
    if (i > 0) list += ", ";
    char code[16];
    std::snprintf(code, sizeof code, "(U+%04X)", static_cast<unsigned>(c));
    if (hasGlyph(c)) {
      AppendUtf8(list, c);
      list += ' ';
    }
    list += code;
  }
  if (lacking.size() > kNamedCharacters) list += " med flere";
  return "Loggen indeholder tegn, som filen ikke kan rumme (den gemmes i tegnsættet "
         "Windows-1252): " +
         list +
         ".\n\n"
         "Gemmer du alligevel, bliver de til \"?\" i filen.";
}

}  // namespace core
