// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/codepage.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace text {
namespace {

// Windows-1252 puts printable characters where Latin-1 has the C1 controls.
// The five positions the code page leaves unassigned (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) hold the C1 code point of the same value, as Windows converts them.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

constexpr char kMissing = '?';

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Each byte of the code page as UTF-8: its length (1 to 3) and its bytes.
struct Utf8Of {
  std::uint8_t length;
  std::array<char, 3> bytes;
};

constexpr std::array<Utf8Of, 256> Windows1252Table() {
  std::array<Utf8Of, 256> table{};
  for (std::size_t b = 0; b < table.size(); ++b) {
    const char32_t c = b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : static_cast<char32_t>(b);
    if (c < 0x80) {
      table[b] = {1, {static_cast<char>(c), 0, 0}};
    } else if (c < 0x800) {
      table[b] = {2, {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F)), 0}};
    } else {
      table[b] = {3,
                  {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                   static_cast<char>(0x80 | (c & 0x3F))}};
    }
  }
  return table;
}
constexpr std::array<Utf8Of, 256> kWindows1252 = Windows1252Table();

// Where the run of ASCII bytes from i ends.
std::size_t AsciiEnd(std::string_view text, std::size_t i) {
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  return i;
}

}  // namespace

char ToWindows1252(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == c) return static_cast<char>(0x80 + i);
  }
  return kMissing;
}

std::optional<char32_t> DecodeUtf8(std::string_view utf8, std::size_t i, std::size_t& used) {
  const auto lead = static_cast<unsigned char>(utf8[i]);
  used = 1;
  if (lead < 0x80) return lead;
  // Sequence length and the smallest code point it may carry, so that
  // overlong forms are rejected.
  std::size_t length = 0;
  char32_t code = 0;
  char32_t minimum = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
    minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
    minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
    minimum = 0x10000;
  }
  if (length == 0) return std::nullopt;
  while (used < length) {
    if (i + used >= utf8.size() || !IsContinuation(static_cast<unsigned char>(utf8[i + used]))) {
      return std::nullopt;
    }
    code = (code << 6) | (static_cast<unsigned char>(utf8[i + used]) & 0x3F);
    ++used;
  }
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
  return code;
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

bool InWindows1252(char32_t c) { return c == U'?' || ToWindows1252(c) != kMissing; }

std::string Utf8ToWindows1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    std::size_t used = 1;
    const std::optional<char32_t> code = DecodeUtf8(utf8, i, used);
    // A malformed sequence becomes one "?" for the bytes read so far.
    out += code ? ToWindows1252(*code) : kMissing;
    i += used;
  }
  return out;
}

bool IsUtf8(std::string_view text) {
  std::size_t i = 0;
  while ((i = AsciiEnd(text, i)) < text.size()) {
    std::size_t used = 1;
    if (!DecodeUtf8(text, i, used)) return false;
    i += used;
  }
  return true;
}

std::string Windows1252ToUtf8(std::string_view text) {
  // Sized exactly first; runs of ASCII are then copied whole.
  std::size_t size = 0;
  for (const char ch : text) size += kWindows1252[static_cast<unsigned char>(ch)].length;
  std::string out(size, '\0');
  std::size_t at = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t end = AsciiEnd(text, i);
    text.copy(out.data() + at, end - i, i);
    at += end - i;
    i = end;
    for (; i < text.size() && static_cast<unsigned char>(text[i]) >= 0x80; ++i) {
      const Utf8Of& u = kWindows1252[static_cast<unsigned char>(text[i])];
      for (std::uint8_t k = 0; k < u.length; ++k) out[at++] = u.bytes[k];
    }
  }
  return out;
}

}  // namespace text
