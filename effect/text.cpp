// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect/text.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/convert.h"
#include "platform/exceptions.h"
#include "platform/format.h"

namespace effect {
namespace {

// Significant digits of a clipboard value: more than the 6 a spreadsheet
// user needs, fewer than would show the binary rounding.
constexpr int kClipboardDigits = 10;

// How a figure is written in the window. Every copied figure is written with
// kClipboardDigits significant digits, sample sizes whole.
enum class Notation {
  Effect,         // 3 decimals
  StandardError,  // 4 decimals
  Power,          // 5 decimals
  Whole,          // a sample size
  Interval,       // "lower til upper", 3 decimals each
  Magnitude,      // the word for the size of d
  CopiedOnly,     // not shown
};

constexpr int kEffectDecimals = 3;
constexpr int kStandardErrorDecimals = 4;
// The report lines: two decimals for t and the effect, three for p.
constexpr int kReportDecimals = 2;
constexpr int kReportPDecimals = 3;
// From here on a fixed text would be wider than the window's fields (a d of
// 1e308 has 309 digits): such values take the clipboard's notation.
constexpr double kLargestFixed = 1e7;
// A level in per cent: 95, 99.9, 97.25.
constexpr int kLevelDigits = 4;

using FigureOf = const Figure& (*)(const Figures&);

// One row of the details: `figure` picks its value out of Figures, and `upper` is set only on
// Interval rows, the only rows whose text reads it.
struct Entry {
  std::string_view object;
  std::string_view column;
  Notation notation;
  FigureOf figure;
  FigureOf upper = nullptr;  // an interval's upper bound
};

// The details, in the clipboard's column order; the shown-only entries stand
// beside the figure they belong to. The first twelve columns keep the names
// and order they had, so that earlier pastes line up.
constexpr Entry kEntries[] = {
    {"ValueD", "d", Notation::Effect, [](const Figures& f) -> const Figure& { return f.d; }},
    {"ValueMagnitude", "", Notation::Magnitude,
     [](const Figures& f) -> const Figure& { return f.d; }},
    {"ValueG", "g", Notation::Effect, [](const Figures& f) -> const Figure& { return f.g; }},
    {"ValueIntervalD", "", Notation::Interval,
     [](const Figures& f) -> const Figure& { return f.dLower; },
     [](const Figures& f) -> const Figure& { return f.dUpper; }},
    {"", "d_nedre", Notation::CopiedOnly,
     [](const Figures& f) -> const Figure& { return f.dLower; }},
    {"", "d_øvre", Notation::CopiedOnly,
     [](const Figures& f) -> const Figure& { return f.dUpper; }},
    {"ValueIntervalG", "", Notation::Interval,
     [](const Figures& f) -> const Figure& { return f.gLower; },
     [](const Figures& f) -> const Figure& { return f.gUpper; }},
    {"", "g_nedre", Notation::CopiedOnly,
     [](const Figures& f) -> const Figure& { return f.gLower; }},
    {"", "g_øvre", Notation::CopiedOnly,
     [](const Figures& f) -> const Figure& { return f.gUpper; }},
    {"ValueSe", "se_d", Notation::StandardError,
     [](const Figures& f) -> const Figure& { return f.seD; }},
    {"ValuePowerExact", "power_eksakt", Notation::Power,
     [](const Figures& f) -> const Figure& { return f.powerExact; }},
    {"ValuePowerProgram", "power_program", Notation::Power,
     [](const Figures& f) -> const Figure& { return f.powerProgram; }},
    {"ValueSize080", "n_080", Notation::Whole,
     [](const Figures& f) -> const Figure& { return f.sampleSize[0]; }},
    {"ValueSize090", "n_090", Notation::Whole,
     [](const Figures& f) -> const Figure& { return f.sampleSize[1]; }},
    {"ValueSize095", "n_095", Notation::Whole,
     [](const Figures& f) -> const Figure& { return f.sampleSize[2]; }},
    {"", "t", Notation::CopiedOnly, [](const Figures& f) -> const Figure& { return f.t; }},
    {"", "df", Notation::CopiedOnly, [](const Figures& f) -> const Figure& { return f.df; }},
    {"", "n_A", Notation::CopiedOnly, [](const Figures& f) -> const Figure& { return f.nA; }},
    {"", "n_B", Notation::CopiedOnly, [](const Figures& f) -> const Figure& { return f.nB; }},
    {"", "se_g", Notation::CopiedOnly, [](const Figures& f) -> const Figure& { return f.seG; }},
    {"", "var_g", Notation::CopiedOnly, [](const Figures& f) -> const Figure& { return f.varG; }},
};

// The entries' columns are the header's, in its order.
constexpr bool ColumnsAreTheHeader() {
  // Walks the entries, skips those without a column, and matches each column against the next
  // header name. A column past the header's end or out of order fails the check, and so does a
  // header name left unmatched at the end.
  std::size_t next = 0;
  for (const Entry& entry : kEntries) {
    if (entry.column.empty()) continue;
    if (next == kClipboardHeader.size() || entry.column != kClipboardHeader[next]) return false;
    ++next;
  }
  return next == kClipboardHeader.size();
}
// Checked at compile time, so an entry added, moved or renamed without the same change in
// kClipboardHeader stops the build.
static_assert(ColumnsAreTheHeader());

// The captions of the sample sizes, in the order of kTargetPowers.
constexpr std::string_view kSizeCaptions[] = {"CaptionSize080", "CaptionSize090", "CaptionSize095"};

// A finite value with the given separator, in printf's %.*g.
std::string Significant(double value, char separator) {
  // Non-finite values give an empty text, which is also what a copied cell gets for them.
  if (!std::isfinite(value)) return {};
  // Any point the formatter writes is swapped for the user's separator afterwards, e.g.
  // 0.1234567891 with ',' becomes 0,1234567891.
  std::string text = rtl::FormatGeneral(value, kClipboardDigits);
  for (char& c : text) {
    if (c == '.') c = separator;
  }
  return text;
}

// Rounds half away from zero to the nearest whole number, so 63.5 is written 64.
std::string Whole(double value) { return std::to_string(std::llround(value)); }

std::string MissingText(const Figure& figure) {
  // Only NeedsSizes has a text of its own; every other reason, and no reason, shows the dash.
  return std::string(figure.missing == Missing::NeedsSizes ? kNeedsSizesText : kUnavailableText);
}

std::string Shown(const Figure& figure, int decimals, char separator) {
  if (!figure.value) return MissingText(figure);
  // From 1e7 on, a finite value switches to kClipboardDigits significant digits: 12345678.9 is
  // written 12345678,9 with ',' instead of in fixed decimals.
  if (std::fabs(*figure.value) >= kLargestFixed) {
    return Significant(*figure.value, separator);
  }
  return Fixed(*figure.value, decimals, separator);
}

std::string ShownInterval(const Figure& lower, const Figure& upper, char separator) {
  // The lower bound's reason is reported first; the upper's is reported only when the lower has a
  // value.
  if (!lower.value) return MissingText(lower);
  if (!upper.value) return MissingText(upper);
  // Both bounds keep the effect's three decimals, e.g. "0,112 til 1,403"; unlike Shown, large
  // bounds are not switched to significant digits.
  return Fixed(*lower.value, kEffectDecimals, separator) + " til " +
         Fixed(*upper.value, kEffectDecimals, separator);
}

std::string Text(const Entry& entry, const Figures& f, char separator) {
  const Figure& figure = entry.figure(f);
  switch (entry.notation) {
    case Notation::Effect:
      return Shown(figure, kEffectDecimals, separator);
    case Notation::StandardError:
      return Shown(figure, kStandardErrorDecimals, separator);
    case Notation::Power:
      return Shown(figure, kPowerDecimals, separator);
    case Notation::Whole:
      return figure.value ? Whole(*figure.value) : MissingText(figure);
    case Notation::Interval:
      // The upper bound comes from the entry's second picker, which only Interval rows set.
      return ShownInterval(figure, entry.upper(f), separator);
    case Notation::Magnitude:
      return figure.value ? std::string(MagnitudeWord(*figure.value)) : MissingText(figure);
    // CopiedOnly rows have no label, so their shown text stays empty.
    case Notation::CopiedOnly:
      break;
  }
  return {};
}

std::string Cell(const Entry& entry, const Figures& f, char separator) {
  const Figure& figure = entry.figure(f);
  // A missing figure leaves its column blank in the paste, rather than writing the window's
  // missing-value text.
  if (!figure.value) return {};
  // Sample sizes stay whole; every other figure gets kClipboardDigits significant digits, not the
  // window's rounding.
  return entry.notation == Notation::Whole ? Whole(*figure.value)
                                           : Significant(*figure.value, separator);
}

std::string TabSeparated(const std::vector<DetailEntry>& entries, bool header) {
  std::string line;
  bool first = true;
  for (const DetailEntry& entry : entries) {
    // Entries without a column (shown-only values and the size captions) add neither a name nor a
    // tab, so the header line and the value line stay aligned.
    if (entry.column.empty()) continue;
    // Tabs go only between cells, none before the first.
    if (!first) line += '\t';
    first = false;
    line += header ? std::string(entry.column) : entry.cell;
  }
  return line + '\n';
}

// The p of a report line: "= 0,021", "< 0,001" and "> 0,999" for the ends;
// APA drops the zero before the point, as p cannot exceed 1.
std::string ReportedP(double p, char separator, bool apa) {
  // p below 0.001 is written "< 0,001". p from 0.9995 up, which three decimals would round to
  // 1,000, is written "> 0,999".
  const char* relation = "= ";
  double shown = p;
  if (p < 0.001) {
    relation = "< ";
    shown = 0.001;
  } else if (p >= 0.9995) {
    relation = "> ";
    shown = 0.999;
  }
  std::string text = Fixed(shown, kReportPDecimals, separator);
  // Only the leading digit goes: "0.021" becomes ".021", and with the relation added the result is
  // "= .021" or "< .001".
  if (apa) text.erase(0, 1);
  return relation + text;
}

}  // namespace

std::string Fixed(double value, int decimals, char separator) {
  // NaN and infinities give the dash instead of a number.
  if (!std::isfinite(value)) return std::string(kUnavailableText);
  // Zero width and `decimals` decimals; the point is then replaced by the separator.
  std::string text = rtl::FormatFixed(value, 0, decimals);
  for (char& c : text) {
    if (c == '.') c = separator;
  }
  // The characters a negative zero can consist of. The terminating '\0' ends the set for
  // find_first_not_of, so the set holds '-', '0' and the separator.
  const char zero[] = {'-', '0', separator, '\0'};
  // Example: -0.0004 at three decimals gives "-0,000", all of whose characters are in the set, so
  // the minus goes; "-0,010" keeps its minus because of the 1.
  if (text.front() == '-' && text.find_first_not_of(zero) == std::string::npos) text.erase(0, 1);
  return text;
}

std::vector<DetailEntry> DetailEntries(const Figures& f, char separator) {
  std::vector<DetailEntry> entries;
  for (const Entry& entry : kEntries) {
    // Each kEntries row becomes one entry, in the same order. The cell is computed only for rows
    // with a column, so shown-only rows keep an empty cell.
    entries.push_back({entry.object, Text(entry, f, separator), entry.column,
                       entry.column.empty() ? std::string() : Cell(entry, f, separator)});
  }
  for (std::size_t i = 0; i < std::size(kSizeCaptions); ++i) {
    // The three captions come last, with neither a column nor a cell, so the clipboard functions
    // pass over them.
    entries.push_back({kSizeCaptions[i], SampleSizeCaption(f.design, i, separator), {}, {}});
  }
  return entries;
}

std::string ClipboardHeader(const std::vector<DetailEntry>& entries) {
  return TabSeparated(entries, true);
}

std::string ClipboardValues(const std::vector<DetailEntry>& entries) {
  return TabSeparated(entries, false);
}

std::string ClipboardText(const std::vector<DetailEntry>& entries) {
  // The header line comes first, then the value line; each already ends in a line feed.
  return ClipboardHeader(entries) + ClipboardValues(entries);
}

rtl::TextTable ClipboardTable(const std::vector<DetailEntry>& entries) {
  rtl::TextTable table;
  table.firstNumberColumn = 0;
  // A single row of values, filled in the same loop as the header from the same entries, so column
  // names and cells cannot drift apart.
  auto& row = table.rows.emplace_back();
  for (const DetailEntry& entry : entries) {
    if (entry.column.empty()) continue;
    table.header.emplace_back(entry.column);
    row.push_back(entry.cell);
  }
  return table;
}

std::string SampleSizeNote(const Figures& f) {
  std::string note;
  for (const Figure& size : f.sampleSize) {
    // Each size is checked in turn, and a later match overwrites an earlier note. The note
    // therefore names the reason of the last size that has one of these two; other reasons leave
    // it unchanged, and no match gives an empty note.
    if (size.missing == Missing::NoEffect) note = kNoEffectNote;
    if (size.missing == Missing::BeyondLargestSize) note = kBeyondLargestSizeNote;
  }
  return note;
}

std::string SampleSizeCaption(Design design, std::size_t target, char separator) {
  // The target power is written with two decimals, e.g. 0.8 gives "Antal for styrke 0,80" for one
  // group.
  return std::string(design == Design::TwoGroups ? "Antal pr. gruppe for styrke "
                                                 : "Antal for styrke ") +
         Fixed(kTargetPowers[target], 2, separator);
}

std::string_view MagnitudeWord(double d) {
  // A non-finite d gives the dash rather than a word.
  if (!std::isfinite(d)) return kUnavailableText;
  // The sign is dropped: d = -0.6 and d = 0.6 are both "mellem".
  const double size = std::fabs(d);
  if (size < 0.2) return "ubetydelig";
  if (size < 0.5) return "lille";
  if (size < 0.8) return "mellem";
  return "stor";
}

ReportLines Report(const Figures& f, Reported reported, char separator) {
  // Missing sizes are checked first, so the user is told what to supply before any other message
  // is considered.
  if (f.t.missing == Missing::NeedsSizes) return {{}, {}, std::string(kNoReportWithoutSizes)};
  const bool g = reported == Reported::G;
  const Figure& effect = g ? f.g : f.d;
  if (!f.t.value || !f.df.value || !f.p.value) {
    return {{}, {}, std::string(kNoReportUnavailable)};
  }
  // Only g has its own reason text; a missing d falls back to the general one.
  if (!effect.value) return {{}, {}, std::string(g ? kNoReportWithoutG : kNoReportUnavailable)};
  const Figure& lower = g ? f.gLower : f.dLower;
  const Figure& upper = g ? f.gUpper : f.dUpper;
  // The interval part is left out unless both bounds have values; one bound alone is never
  // printed.
  const bool interval = lower.value && upper.value;
  const std::string name = g ? "g" : "d";

  // Between the parts and the bounds: a semicolon where the comma is the
  // decimal separator, so that "0,11, 1,40" cannot be misread.
  const std::string between = separator == ',' ? "; " : ", ";
  // Builds one line from the shared figures; sep, gap and apa are what differ between the two
  // lines. With ',' and "; " it gives "t(38) = 2,41; p = 0,021; d = 0,76; 95 %-KI [0,11; 1,40]".
  const auto line = [&](char sep, const std::string& gap, bool apa, const char* ci) {
    // df is rounded to a whole number here, whereas the equivalence report keeps a fractional df.
    std::string text = "t(" + Whole(*f.df.value) +
                       ") = " + Fixed(*f.t.value, kReportDecimals, sep) + gap + "p " +
                       ReportedP(*f.p.value, sep, apa) + gap + name + " = " +
                       Fixed(*effect.value, kReportDecimals, sep);
    if (interval) {
      text += gap + ci + " [" + Fixed(*lower.value, kReportDecimals, sep) + gap +
              Fixed(*upper.value, kReportDecimals, sep) + "]";
    }
    return text;
  };
  // The APA label always uses a point and no space before the %, whatever the user's separator.
  const std::string danishCi = LevelText(f.level, separator) + "-KI";
  const std::string apaCi = LevelText(f.level, '.', true) + " CI";
  return {
      line(separator, between, false, danishCi.c_str()), line('.', ", ", true, apaCi.c_str()), {}};
}

std::string LevelText(double level, char separator, bool apa) {
  // Four significant digits of the percentage: 0.95 gives "95", 0.999 "99.9" and 0.9725 "97.25",
  // before the point is replaced.
  std::string text = rtl::FormatGeneral(level * 100, kLevelDigits);
  for (char& c : text) {
    if (c == '.') c = separator;
  }
  // The Danish form puts a space before the %; APA does not.
  return text + (apa ? "%" : " %");
}

LevelRead ReadLevel(std::string_view text, char separator) {
  // Strips spaces and tabs at both ends; an all-blank text becomes empty.
  const auto trim = [](std::string_view t) {
    const std::size_t first = t.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::string_view();
    return t.substr(first, t.find_last_not_of(" \t") - first + 1);
  };
  text = trim(text);
  // A trailing "%" is allowed, and the blanks before it are trimmed as well, so "95 %" reads as
  // 95.
  if (text.ends_with('%')) text = trim(text.substr(0, text.size() - 1));
  const double smallest = kSmallestLevel * 100, largest = kLargestLevel * 100;
  // The bounds in the message use the separator, with no decimals on the smallest and one on the
  // largest.
  const std::string range =
      "fra " + Fixed(smallest, 0, separator) + " til " + Fixed(largest, 1, separator) + " %";
  if (text.empty()) {
    return {std::nullopt, "Konfidensniveau: skriv et niveau " + range + "."};
  }
  double percent = 0;
  try {
    // StrToFloat reads the text with the user's separator and throws EConvertError on text that is
    // not a number.
    percent = rtl::StrToFloat(text, separator);
  } catch (const rtl::EConvertError&) {
    return {std::nullopt, "Konfidensniveau: '" + std::string(text) + "' er ikke et tal."};
  }
  // Compared in per cent: 99.9 / 100 is a hair above 0.999 in binary.
  if (!(percent >= smallest && percent <= largest)) {
    // Also reached for NaN, since the negated test fails both comparisons.
    return {std::nullopt, "Konfidensniveau: skal ligge " + range + "."};
  }
  // The clamp keeps the quotient within the fraction bounds even where dividing by 100 rounds it
  // just past one of them.
  return {std::clamp(percent / 100, kSmallestLevel, kLargestLevel), {}};
}

std::string EquivalenceConclusionText(const EquivalenceResult& r, char separator) {
  // Empty unless there is a conclusion and both raw bounds have values.
  if (!r.conclusion || !r.lowerRaw.value || !r.upperRaw.value) return {};
  const std::string bounds = "grænserne " + Fixed(*r.lowerRaw.value, kReportDecimals, separator) +
                             " til " + Fixed(*r.upperRaw.value, kReportDecimals, separator);
  // Undecided leaves the switch and uses the final return, as does any other value.
  switch (*r.conclusion) {
    case Conclusion::Equivalent:
      return "Ækvivalent: begge ensidede test afviser, og intervallet ligger inden for " + bounds +
             ".";
    case Conclusion::NotEquivalent:
      return "Ikke ækvivalent: intervallet ligger helt uden for " + bounds + ".";
    case Conclusion::Undecided:
      break;
  }
  return "Uafklaret: intervallet rækker ud over " + bounds + ", men ligger ikke helt uden for dem.";
}

ReportLines EquivalenceReport(const EquivalenceResult& r, char separator) {
  // Every figure the line uses must have a value; if any one is missing, only the reason is
  // returned.
  if (!r.t1.value || !r.t2.value || !r.p1.value || !r.p2.value || !r.df.value || !r.ciLower.value ||
      !r.ciUpper.value || !r.lowerRaw.value || !r.upperRaw.value) {
    return {{}, {}, std::string(kNoEquivalenceReport)};
  }
  // The test reported is the one with the larger p: equivalence holds when it rejects.
  const bool first = *r.p1.value >= *r.p2.value;
  const double t = first ? *r.t1.value : *r.t2.value;
  const double p = first ? *r.p1.value : *r.p2.value;
  const std::string between = separator == ',' ? "; " : ", ";
  const double df = *r.df.value;
  const auto dfText = [&](char sep) {
    // A df within 1e-9 of a whole number is written whole, e.g. 38; otherwise it gets two
    // decimals, e.g. 181,13.
    return std::fabs(df - std::round(df)) < 1e-9 ? Whole(df) : Fixed(df, kReportDecimals, sep);
  };
  // As in Report: sep, gap and apa decide the separator, the joiner and the English or Danish
  // labels for the interval and the bounds.
  const auto line = [&](char sep, const std::string& gap, bool apa) {
    return "TOST: t(" + dfText(sep) + ") = " + Fixed(t, kReportDecimals, sep) + gap + "p " +
           ReportedP(p, sep, apa) + gap +
           (apa ? LevelText(r.level, '.', true) + " CI [" : LevelText(r.level, sep) + "-KI [") +
           Fixed(*r.ciLower.value, kReportDecimals, sep) + gap +
           Fixed(*r.ciUpper.value, kReportDecimals, sep) + "]" + gap +
           (apa ? "bounds [" : "grænser [") + Fixed(*r.lowerRaw.value, kReportDecimals, sep) + gap +
           Fixed(*r.upperRaw.value, kReportDecimals, sep) + "]";
  };
  // The APA line again uses a point and ", "; `why` stays empty when there are lines.
  return {line(separator, between, false), line('.', ", ", true), {}};
}

}  // namespace effect
