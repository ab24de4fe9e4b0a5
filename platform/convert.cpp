// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/convert.h"

#include <cmath>
#include <cstdlib>
#include <optional>

#if defined(_WIN32)
#include <charconv>
#include <system_error>
#else
#include <locale.h>
#endif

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

#if defined(_WIN32)
// Windows' C runtime has no strtod_l, and msvcrt's _strtod_l does not always
// round correctly. from_chars does, and ignores the locale, but leaves a
// number outside the double range to the caller: beyond it when the number is
// at least 1, else it becomes 0.
bool BelowOne(const std::string& number) {
  std::size_t i = (number[0] == '-' || number[0] == '+') ? 1 : 0;
  while (i < number.size() && number[i] == '0') ++i;
  long long place = -1;  // the power of ten of the first nonzero digit
  for (; i < number.size() && IsDigit(number[i]); ++i) ++place;
  if (place < 0 && i < number.size() && number[i] == '.') {
    for (++i; i < number.size() && number[i] == '0'; ++i) --place;
  }
  if (const std::size_t e = number.find('e'); e != std::string::npos) {
    std::size_t j = e + 1;
    const bool negative = number[j] == '-';
    if (number[j] == '-' || number[j] == '+') ++j;
    long long exponent = 0;  // saturates: far beyond any number of digits
    for (; j < number.size() && exponent < 1'000'000'000'000; ++j) {
      exponent = exponent * 10 + (number[j] - '0');
    }
    place += negative ? -exponent : exponent;
  }
  return place < 0;
}

double ReadNumber(const std::string& number) {
  const char* first = number.data() + (number[0] == '+' ? 1 : 0);
  double value = 0.0;
  const auto result = std::from_chars(first, number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    value = BelowOne(number) ? 0.0 : HUGE_VAL;
    if (number[0] == '-') value = -value;
  }
  return value;
}
#else
locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

double ReadNumber(const std::string& number) {
  return strtod_l(number.c_str(), nullptr, CLocale());
}
#endif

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
  const double value = ReadNumber(*normalised);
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
