// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "meta/pool.h"
#include "platform/texttable.h"

// The meta-analysis's tables for a paper, as the clipboard carries them
// (rtl::TextTable: HTML and tab-separated text): the pooled results, and an
// APA-style table of the per-study results with the pooled line. The words
// are one set per language, so a language is a new set, not new code.

namespace meta {

// A table's words in one language.
struct PaperWords {
  const char* apaCaption;  // APA's "Tabel 1" line and title, in one
  const char* study;
  const char* weight;  // "Vægt (%)"
  const char* pooled;  // the pooled line's label, before the model
  const char* fixedModel;
  const char* randomModel;
  const char* model;  // the pooled table's first heading
  const char* prediction;
  const char* apaNote;  // before the heterogeneity line
};
const PaperWords& DanishWords();

// The pooled figures, one row per model and the prediction interval: model,
// g, its interval, SE, z (or t), p; the heterogeneity in the note. Nothing
// but the reason when the studies are not pooled.
rtl::TextTable PooledTable(const Result& result, bool knappHartung, char separator,
                           const PaperWords& words = DanishWords());

// Study, g, its interval and its weight in percent, one row per study, then
// the pooled line of the model the forest plot weights by (random effects,
// fixed where REML did not converge); the heterogeneity in the note. The
// numbers to two decimals, as APA sets effect sizes.
rtl::TextTable ApaTable(const std::vector<std::string>& labels, const Result& result,
                        bool knappHartung, char separator, const PaperWords& words = DanishWords());

}  // namespace meta
