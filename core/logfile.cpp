// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/logfile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/codepage.h"

namespace core {
namespace {

constexpr char32_t kLineSeparator = 0x2028;
constexpr char32_t kParagraphSeparator = 0x2029;
constexpr char32_t kReplacement = 0xFFFD;

// A unit written as its own byte without a second look: ASCII but the line
// feed. Nearly the whole log is made of them.
constexpr bool IsPlain(char16_t unit) { return unit < 0x80 && unit != u'\n'; }

// Units are looked at this many at a time, in loops of a fixed length
// without an early exit, which the compiler turns into vector instructions.
constexpr std::size_t kRun = 16;

bool AllPlain(const char16_t* units) {
  unsigned notPlain = 0;
  for (std::size_t k = 0; k < kRun; ++k) {
    notPlain |= static_cast<unsigned>(units[k] >= 0x80) | static_cast<unsigned>(units[k] == u'\n');
  }
  return notPlain == 0;
}

// The run as bytes, plain or not. Through a local array: a store through
// `out` might change `units` (a char may alias anything), which would keep
// the loop from being vectorised.
void CopyRun(const char16_t* units, char* out) {
  char bytes[kRun];
  for (std::size_t k = 0; k < kRun; ++k) bytes[k] = static_cast<char>(units[k]);
  std::memcpy(out, bytes, kRun);
}

constexpr bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

constexpr char32_t Joined(char16_t high, char16_t low) {
  return 0x10000 + ((char32_t{high} - 0xD800) << 10) + (char32_t{low} - 0xDC00);
}

}  // namespace

LogFileEncoder::LogFileEncoder(std::size_t lackingLimit) : lackingLimit_(lackingLimit) {}

char* LogFileEncoder::Reserve(std::size_t bytes) {
  if (buffer_.size() < bytes) buffer_.resize(bytes);
  return buffer_.data();
}

char* LogFileEncoder::Put(char32_t c, char* out) {
  if (c == U'\n' || c == kLineSeparator || c == kParagraphSeparator) {
    *out++ = '\r';
    *out++ = '\n';
    return out;
  }
  const char byte = text::ToWindows1252(c);
  if (byte == '?' && c != U'?' && lacking_.size() < lackingLimit_ &&
      std::find(lacking_.begin(), lacking_.end(), c) == lacking_.end()) {
    lacking_.push_back(c);
  }
  *out++ = byte;
  return out;
}

std::string_view LogFileEncoder::Encode(std::u16string_view piece) {
  // At most two bytes a unit (a line feed's CR LF), and one more for a high
  // surrogate left waiting by the last piece that finds no partner here.
  char* const begin = Reserve(2 * piece.size() + 1);
  char* out = begin;
  const char16_t* p = piece.data();
  const char16_t* const end = p + piece.size();
  if (pendingHigh_ != 0 && p < end) {
    if (IsLowSurrogate(*p)) {
      out = Put(Joined(pendingHigh_, *p++), out);
    } else {
      out = Put(pendingHigh_, out);
    }
    pendingHigh_ = 0;
  }
  while (p < end) {
    // Plain units run by run; the run that ends them is copied whole and
    // kept up to its first unit that is not plain, which the buffer's two
    // bytes a unit leave room for.
    const auto run = static_cast<std::ptrdiff_t>(kRun);
    while (end - p >= run && AllPlain(p)) {
      CopyRun(p, out);
      p += kRun;
      out += kRun;
    }
    if (end - p >= run) {
      CopyRun(p, out);
      const char16_t* const stop = std::find_if_not(p, p + kRun, IsPlain);
      out += stop - p;
      p = stop;
    } else {
      while (p < end && IsPlain(*p)) *out++ = static_cast<char>(*p++);
    }
    if (p == end) break;
    const char16_t unit = *p++;
    if (IsHighSurrogate(unit)) {
      if (p == end) {
        pendingHigh_ = unit;
        break;
      }
      if (IsLowSurrogate(*p)) {
        out = Put(Joined(unit, *p++), out);
        continue;
      }
    }
    out = Put(unit, out);  // a surrogate without its partner among them
  }
  return {begin, static_cast<std::size_t>(out - begin)};
}

std::string_view LogFileEncoder::EncodeUtf8(std::string_view piece) {
  // At most two bytes a byte (a line feed's CR LF).
  char* const begin = Reserve(2 * piece.size());
  char* out = begin;
  for (std::size_t at = 0; at < piece.size();) {
    const auto byte = static_cast<unsigned char>(piece[at]);
    if (IsPlain(byte)) {
      *out++ = static_cast<char>(byte);
      ++at;
      continue;
    }
    std::size_t used = 1;
    out = Put(text::DecodeUtf8(piece, at, used).value_or(kReplacement), out);
    at += used;
  }
  return {begin, static_cast<std::size_t>(out - begin)};
}

std::string_view LogFileEncoder::Finish() {
  if (pendingHigh_ == 0) return {};
  char* const begin = Reserve(1);
  const char* const end = Put(pendingHigh_, begin);
  pendingHigh_ = 0;
  return {begin, static_cast<std::size_t>(end - begin)};
}

std::string LogFileBytes(std::string_view utf8) {
  LogFileEncoder encoder(0);
  return std::string(encoder.EncodeUtf8(utf8));
}

std::vector<char32_t> CharactersOutsideWindows1252(std::string_view utf8, std::size_t limit) {
  LogFileEncoder encoder(limit);
  encoder.EncodeUtf8(utf8);
  return encoder.Lacking();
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
      text::AppendUtf8(list, c);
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
