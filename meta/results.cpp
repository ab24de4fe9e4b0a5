// SPDX-License-Identifier: GPL-3.0-or-later
#include "meta/results.h"

#include <algorithm>
#include <cstddef>

#include "platform/format.h"

namespace meta {
namespace {

constexpr int kDigits = 10;

// Formats to 10 significant digits, then turns every point in the text into the chosen separator,
// so 0.5 with ',' becomes "0,5".
std::string Number(double value, char separator) {
  std::string text = rtl::FormatGeneral(value, kDigits);
  std::replace(text.begin(), text.end(), '.', separator);
  return text;
}

// A label in quotes when it holds the delimiter, a quote or a line break;
// a quote inside is doubled.
std::string Field(const std::string& text, char delimiter) {
  if (text.find_first_of(std::string{delimiter, '"', '\r', '\n'}) == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

}  // namespace

std::string WriteResults(const std::vector<std::string>& labels, const Result& result,
                         char decimalSeparator) {
  // A decimal comma takes ';' between fields so that the two never collide; any other separator
  // gives ','.
  const char delimiter = decimalSeparator == ',' ? ';' : ',';
  std::string out = "\xEF\xBB\xBF";
  // The header row is the shared column list with each comma swapped for the delimiter.
  for (const char c : kResultColumns) out += c == ',' ? delimiter : c;
  out += "\r\n";
  for (std::size_t i = 0; i < result.studies.size(); ++i) {
    const StudyResult& s = result.studies[i];
    // A study without a label gets an empty first field; labels beyond the studies are never read.
    out += Field(i < labels.size() ? labels[i] : std::string(), delimiter);
    for (const double value : {s.g, s.var, s.ciLow, s.ciHigh, s.weightFixed, s.weightRandom}) {
      (out += delimiter) += Number(value, decimalSeparator);
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace meta
