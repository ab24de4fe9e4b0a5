// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/convert.h"

#include <locale.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "platform/exceptions.h"

namespace rtl {
namespace {

std::string_view TrimBlanks(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(' ');
  return s.substr(first, last - first + 1);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Checks the grammar and rewrites the number with a point as separator, so
// that the locale-independent C conversion can read it.
std::optional<std::string> Normalise(std::string_view s, char separator) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) out += s[i++];
  std::size_t digits = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i, ++digits) out += s[i];
  if (i < s.size() && s[i] == separator) {
    out += '.';
    for (++i; i < s.size() && IsDigit(s[i]); ++i, ++digits) out += s[i];
  }
  if (digits == 0) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    out += 'e';
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) out += s[i++];
    std::size_t exponentDigits = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i, ++exponentDigits) out += s[i];
    if (exponentDigits == 0) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  return out;
}

locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

[[noreturn]] void NotAFloat(std::string_view text) {
  throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
}

std::optional<std::int32_t> ParseInt(std::string_view text) {
  const std::string_view s = TrimBlanks(text);
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i == s.size()) return std::nullopt;
  // Accumulate the magnitude; stop as soon as it leaves the 32-bit range.
  constexpr std::int64_t kLimit = std::int64_t{1} << 31;  // |INT32_MIN|
  std::int64_t magnitude = 0;
  for (; i < s.size(); ++i) {
    if (!IsDigit(s[i])) return std::nullopt;
    magnitude = magnitude * 10 + (s[i] - '0');
    if (magnitude > kLimit) return std::nullopt;
  }
  if (!negative && magnitude == kLimit) return std::nullopt;
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace

double StrToFloat(std::string_view text, char decimalSeparator) {
  const auto normalised = Normalise(TrimBlanks(text), decimalSeparator);
  if (!normalised) NotAFloat(text);
  errno = 0;
  const double value = strtod_l(normalised->c_str(), nullptr, CLocale());
  if (std::isinf(value)) NotAFloat(text);  // beyond the double range
  return value;
}

std::int32_t StrToInt(std::string_view text) {
  if (const auto value = ParseInt(text)) return *value;
  throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}

std::int32_t StrToIntDef(std::string_view text, std::int32_t fallback) {
  return ParseInt(text).value_or(fallback);
}

}  // namespace rtl
