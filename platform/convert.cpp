// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/convert.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

#if !defined(__cpp_lib_to_chars)
#include <fast_float/fast_float.h>
#endif
#if !defined(_WIN32)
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

// A number's text that follows the grammar, from its '-' (a '+' left out,
// which the conversion does not read), and where its separator is.
struct Number {
  std::string_view text;
  std::size_t separatorAt = std::string_view::npos;
  bool negative = false;
};

// Nothing where the text breaks the grammar.
std::optional<Number> Checked(std::string_view s, char separator) {
  Number n;
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) n.negative = s[i++] == '-';
  const std::size_t from = n.negative ? 0 : i;
  std::size_t digits = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i) ++digits;
  if (i < s.size() && s[i] == separator) {
    n.separatorAt = i - from;
    for (++i; i < s.size() && IsDigit(s[i]); ++i) ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exponentDigits = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i) ++exponentDigits;
    if (exponentDigits == 0) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  n.text = s.substr(from);
  return n;
}

// Whether the number lies below 1 in magnitude: where the conversion finds
// it beyond the double range, whether it is too small rather than too large.
bool BelowOne(std::string_view number) {
  std::size_t i = number[0] == '-' ? 1 : 0;
  while (i < number.size() && number[i] == '0') ++i;
  long long place = -1;  // the power of ten of the first nonzero digit
  for (; i < number.size() && IsDigit(number[i]); ++i) ++place;
  if (place < 0 && i < number.size() && number[i] == '.') {
    for (++i; i < number.size() && number[i] == '0'; ++i) --place;
  }
  if (const std::size_t e = number.find_first_of("eE"); e != std::string_view::npos) {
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

#if !defined(_WIN32)
locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}
#endif

// Correctly rounded and without the C library's long double (software
// arithmetic in WebAssembly): the standard library's from_chars where it has
// one for double, else fast_float's, which the former is built on.
double ReadNumber(std::string_view text, bool negative) {
  double value = 0.0;
#if defined(__cpp_lib_to_chars)
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
#else
  const auto result = fast_float::from_chars(text.data(), text.data() + text.size(), value);
#endif
  if (result.ec != std::errc::result_out_of_range) return value;
  // Beyond the range: infinite when at least 1. Below it, a subnormal or 0,
  // which from_chars may report as out of range without a value.
  if (!BelowOne(text)) return negative ? -HUGE_VAL : HUGE_VAL;
#if defined(_WIN32)
  // msvcrt's _strtod_l does not always round correctly.
  return negative ? -0.0 : 0.0;
#else
  return strtod_l(std::string(text).c_str(), nullptr, CLocale());
#endif
}

// With a point in place of another separator, in a copy: on the stack for
// any number of usual length.
double ReadNumber(const Number& number, char separator) {
  if (number.separatorAt == std::string_view::npos || separator == '.') {
    return ReadNumber(number.text, number.negative);
  }
  constexpr std::size_t kShort = 64;
  std::array<char, kShort> buffer;
  std::string longer;
  char* copy = buffer.data();
  if (number.text.size() > kShort) {
    longer.resize(number.text.size());
    copy = longer.data();
  }
  std::copy(number.text.begin(), number.text.end(), copy);
  copy[number.separatorAt] = '.';
  return ReadNumber(std::string_view(copy, number.text.size()), number.negative);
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
  const auto number = Checked(TrimBlanks(text), decimalSeparator);
  if (!number) NotAFloat(text);
  const double value = ReadNumber(*number, decimalSeparator);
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
