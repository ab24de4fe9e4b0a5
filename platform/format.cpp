// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>
#include <version>

namespace rtl {
namespace {

std::string PadLeft(std::string text, int width) {
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// printf's fixed ('f') or general ('g') notation of a finite value, always
// with a point.
std::string WithPoint(double value, char notation, int precision) {
  // The largest double has 309 integer digits; leave room for sign, point
  // and decimals.
  std::vector<char> buffer(330 + static_cast<std::size_t>(precision));
#if defined(__cpp_lib_to_chars)
  const auto format = notation == 'f' ? std::chars_format::fixed : std::chars_format::general;
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
  return std::string(buffer.data(), result.ptr);
#else
  // A standard library without floating-point to_chars (the WebAssembly
  // build's). Its printf converts exactly too and knows only the C locale,
  // whose decimal separator is the point.
  const int length = std::snprintf(buffer.data(), buffer.size(), notation == 'f' ? "%.*f" : "%.*g",
                                   precision, value);
  return std::string(buffer.data(), static_cast<std::size_t>(length));
#endif
}

}  // namespace

std::string FormatFixed(double value, int width, int decimals) {
  if (std::isnan(value)) return PadLeft(std::signbit(value) ? "-NAN" : "+NAN", width);
  if (std::isinf(value)) return PadLeft(value < 0 ? "-INF" : "+INF", width);
  return PadLeft(WithPoint(value, 'f', decimals), width);
}

std::string FormatGeneral(double value, int digits) { return WithPoint(value, 'g', digits); }

std::string FormatInt(std::int64_t value, int width) {
  return PadLeft(std::to_string(value), width);
}

}  // namespace rtl
