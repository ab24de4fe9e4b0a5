// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "meta/pool.h"

// The per-study results as a CSV file, for a review's supplement: one row
// per study that gives an effect, the columns study, g, var_g, ci_low,
// ci_high, w_fe and w_re (the weights in percent), in the user's form as
// the table of studies is written: a decimal comma with ";" between fields,
// else a point with ",", UTF-8 with BOM, CR LF, 10 significant digits.

namespace meta {

// `labels` are the studies' labels, one per entry of `result.studies`.
std::string WriteResults(const std::vector<std::string>& labels, const Result& result,
                         char decimalSeparator);

// The header row's names, for the window's and the tests' use.
inline constexpr std::string_view kResultColumns = "study,g,var_g,ci_low,ci_high,w_fe,w_re";

}  // namespace meta
