// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "effect/effect.h"
#include "effect/equivalence.h"
#include "platform/texttable.h"

// The texts of the details: each figure as the window shows it and as the
// clipboard holds it, the report lines and the word for the size of d. The
// decimal separator is the user's, passed in. The views only draw these.

namespace effect {

// What the window shows for a figure without a value.
// A power's decimals: the details window's, and the planning's (its answers
// and its pictures' texts), which give one fewer.
inline constexpr int kPowerDecimals = 5;
inline constexpr int kPlanningPowerDecimals = 4;

inline constexpr std::string_view kNeedsSizesText = "kræver antal observationer";
inline constexpr std::string_view kUnavailableText = "–";
// Why the sample sizes are missing, when one reason covers them.
inline constexpr std::string_view kNoEffectNote =
    "Ved d = 0 giver ingen stikprøvestørrelse en styrke over 0,05.";
inline constexpr std::string_view kBeyondLargestSizeNote =
    "Den ønskede styrke kræver mere end 2147483647 observationer.";

// `value` with `decimals` decimals and the given separator; "-0.000" is
// written "0.000".
std::string Fixed(double value, int decimals, char separator);

// One entry of the details: a text the window shows in the label named
// `object`, and the cell it puts in the clipboard's column `column`. An entry
// may have only one of the two (an interval is shown as one text and copied
// as two cells; t and df are only copied). The entries come in one list, in
// the clipboard's column order, so that a header and its values cannot part.
struct DetailEntry {
  std::string_view object;  // empty: not shown
  std::string text;
  std::string_view column;  // empty: not copied
  std::string cell;         // empty where the figure has no value
};

std::vector<DetailEntry> DetailEntries(const Figures& figures, char separator);

// The clipboard's columns, in order, as DetailEntries names them: the first
// twelve as they have always been, then the t test's and a meta-analysis'.
inline constexpr std::array<std::string_view, 18> kClipboardHeader = {
    "d",
    "g",
    "d_nedre",
    "d_øvre",
    "g_nedre",
    "g_øvre",
    "se_d",
    "power_eksakt",
    "power_program",
    "n_080",
    "n_090",
    "n_095",
    "t",
    "df",
    "n_A",
    "n_B",
    "se_g",
    "var_g",
};

// The clipboard's header line (the column names) and value line, each
// tab-separated and ended by a line feed.
std::string ClipboardHeader(const std::vector<DetailEntry>& entries);
std::string ClipboardValues(const std::vector<DetailEntry>& entries);
// "&Kopiér": the header line, then the value line.
std::string ClipboardText(const std::vector<DetailEntry>& entries);
// The same as a table (the clipboard's HTML beside that text).
rtl::TextTable ClipboardTable(const std::vector<DetailEntry>& entries);

// The note under the sample sizes: empty unless one reason covers the ones
// missing.
std::string SampleSizeNote(const Figures& figures);

// The caption of the sample size for kTargetPowers[target]: per group for
// two groups ("Antal pr. gruppe for styrke 0,80"), in all for one.
std::string SampleSizeCaption(Design design, std::size_t target, char separator);

// The size of an effect by Cohen's rules of thumb, by |d|: "ubetydelig"
// below 0.2, "lille" from 0.2, "mellem" from 0.5, "stor" from 0.8.
std::string_view MagnitudeWord(double d);

// Which effect size the report lines give; the user's choice in the window.
enum class Reported { D, G };

// A result as it is reported: in Danish with the user's separator
// ("t(38) = 2,41; p = 0,021; d = 0,76; 95 %-KI [0,11; 1,40]", commas between
// the parts where the separator is a point) and in English after APA 7,
// always with a point ("t(38) = 2.41, p = .021, d = 0.76, 95% CI [0.11, 1.40]").
// Without the t test's figures there are no lines, and `why` says so.
struct ReportLines {
  std::string danish;
  std::string apa;
  std::string why;  // empty when there are lines
};

ReportLines Report(const Figures& figures, Reported reported, char separator);

// A confidence level as the texts name it: "95 %", "99,9 %" with the
// separator; APA's "95%" has no space (pass a point).
std::string LevelText(double level, char separator, bool apa = false);

// A level field's text: per cent from 50 to 99.9 in the user's separator, a
// "%" after it allowed. The level as a fraction, or why not (in Danish, for
// the field's message).
struct LevelRead {
  std::optional<double> level;
  std::string problem;
};
LevelRead ReadLevel(std::string_view text, char separator);

inline constexpr std::string_view kNoReportWithoutSizes =
    "Ingen rapportlinje: den kræver antal observationer eller frihedsgrader, så t-testen "
    "kendes.";
inline constexpr std::string_view kNoReportWithoutG =
    "Ingen rapportlinje med g: g kræver mindst 2 frihedsgrader.";
inline constexpr std::string_view kNoReportUnavailable =
    "Ingen rapportlinje: t-testens tal kunne ikke beregnes.";

// The equivalence test's conclusion in plain Danish with the bounds stated
// ("Ækvivalent: 90 %-KI [-0,19; 0,25] ligger inden for grænserne -0,38 til
// 0,38."); empty without a conclusion.
std::string EquivalenceConclusionText(const EquivalenceResult& result, char separator);

inline constexpr std::string_view kNoEquivalenceReport =
    "Ingen rapportlinje: ækvivalenstestens tal kunne ikke beregnes.";

// Its report lines: the larger p of the two one-sided tests with its t
// ("TOST: t(181,13) = -2,69; p = 0,004; 90 %-KI [-0,19; 0,25]; grænser
// -0,38 til 0,38"), in Danish and after APA 7; `why` without them.
ReportLines EquivalenceReport(const EquivalenceResult& result, char separator);

}  // namespace effect
