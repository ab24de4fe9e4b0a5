// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect/text.h"

#include <cmath>
#include <string>

#include "platform/format.h"

namespace effect {
namespace {

// Significant digits of a clipboard value: more than the 6 a spreadsheet
// user needs, fewer than would show the binary rounding.
constexpr int kClipboardDigits = 10;

constexpr int kEffectDecimals = 3;
constexpr int kStandardErrorDecimals = 4;
constexpr int kPowerDecimals = 5;
// From here on a fixed text would be wider than the window's fields (a d of
// 1e308 has 309 digits): such values take the clipboard's notation.
constexpr double kLargestFixed = 1e7;

enum class Notation { Fixed, Significant };

// A finite value with a point, whatever the locale.
std::string WithPoint(double value, Notation notation, int precision) {
  if (!std::isfinite(value)) return {};
  return notation == Notation::Fixed ? rtl::FormatFixed(value, 0, precision)
                                     : rtl::FormatGeneral(value, precision);
}

// A finite value with the user's separator.
std::string WithSeparator(double value, Notation notation, int precision, char separator) {
  std::string text = WithPoint(value, notation, precision);
  if (text.empty()) return std::string(kUnavailableText);
  for (char& c : text) {
    if (c == '.') c = separator;
  }
  return text;
}

std::string Whole(double value) { return std::to_string(std::llround(value)); }

std::string MissingText(const Figure& figure) {
  return std::string(figure.missing == Missing::NeedsSizes ? kNeedsSizesText : kUnavailableText);
}

std::string Shown(const Figure& figure, int decimals, char separator) {
  if (!figure.value) return MissingText(figure);
  if (std::fabs(*figure.value) >= kLargestFixed) {
    return WithSeparator(*figure.value, Notation::Significant, kClipboardDigits, separator);
  }
  return Fixed(*figure.value, decimals, separator);
}

std::string ShownInterval(const Figure& lower, const Figure& upper, char separator) {
  if (!lower.value) return MissingText(lower);
  if (!upper.value) return MissingText(upper);
  return Fixed(*lower.value, kEffectDecimals, separator) + " til " +
         Fixed(*upper.value, kEffectDecimals, separator);
}

std::string ShownSize(const Figure& figure) {
  return figure.value ? Whole(*figure.value) : MissingText(figure);
}

std::string Cell(const Figure& figure, char separator) {
  if (!figure.value) return {};
  return WithSeparator(*figure.value, Notation::Significant, kClipboardDigits, separator);
}

std::string SizeCell(const Figure& figure) { return figure.value ? Whole(*figure.value) : ""; }

}  // namespace

std::string Fixed(double value, int decimals, char separator) {
  if (!std::isfinite(value)) return std::string(kUnavailableText);
  std::string text = WithSeparator(value, Notation::Fixed, decimals, separator);
  const char zero[] = {'-', '0', separator, '\0'};
  if (text.front() == '-' && text.find_first_not_of(zero) == std::string::npos) text.erase(0, 1);
  return text;
}

Texts ShownTexts(const Figures& f, char separator) {
  Texts texts;
  texts.d = Shown(f.d, kEffectDecimals, separator);
  texts.g = Shown(f.g, kEffectDecimals, separator);
  texts.dInterval = ShownInterval(f.dLower, f.dUpper, separator);
  texts.gInterval = ShownInterval(f.gLower, f.gUpper, separator);
  texts.seD = Shown(f.seD, kStandardErrorDecimals, separator);
  texts.powerExact = Shown(f.powerExact, kPowerDecimals, separator);
  texts.powerProgram = Shown(f.powerProgram, kPowerDecimals, separator);
  for (std::size_t i = 0; i < f.sampleSize.size(); ++i) {
    texts.sampleSize[i] = ShownSize(f.sampleSize[i]);
  }
  for (const Figure& size : f.sampleSize) {
    if (size.missing == Missing::NoEffect) texts.sampleSizeNote = kNoEffectNote;
    if (size.missing == Missing::BeyondLargestSize) texts.sampleSizeNote = kBeyondLargestSizeNote;
  }
  return texts;
}

std::string SampleSizeCaption(Design design, std::size_t target, char separator) {
  return std::string(design == Design::TwoGroups ? "Antal pr. gruppe for styrke "
                                                 : "Antal for styrke ") +
         Fixed(kTargetPowers[target], 2, separator);
}

std::string ClipboardText(const Figures& f, char separator) {
  std::string header;
  for (const std::string_view name : kClipboardHeader) {
    if (!header.empty()) header += '\t';
    header += name;
  }
  const std::string values[] = {
      Cell(f.d, separator),      Cell(f.g, separator),          Cell(f.dLower, separator),
      Cell(f.dUpper, separator), Cell(f.gLower, separator),     Cell(f.gUpper, separator),
      Cell(f.seD, separator),    Cell(f.powerExact, separator), Cell(f.powerProgram, separator),
      SizeCell(f.sampleSize[0]), SizeCell(f.sampleSize[1]),     SizeCell(f.sampleSize[2]),
  };
  std::string line;
  for (std::size_t i = 0; i < std::size(values); ++i) {
    if (i > 0) line += '\t';
    line += values[i];
  }
  return header + '\n' + line + '\n';
}

}  // namespace effect
