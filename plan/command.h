// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "plot/figure.h"

// "Vimra2 plan ...": the planning on the command line, without a display.
// One key<TAB>value line per figure on `out`, numbers with a point and 10
// significant digits, sizes as whole numbers. A bad or missing value: one
// line on `err`, exit code 2; a picture file that cannot be written: one
// line on `err`, exit code 1.

namespace plan {

// The options after "plan".
// `separator` is the user's decimal separator, for the picture's texts; the
// lines keep a point, for scripts. Output that cannot be written: one line
// on `err`, exit code 1.
// `pdf` writes --pdf's file; without it --pdf is refused.
int RunPlanCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   char separator = '.', const plot::PdfWriter& pdf = {});

// The text of "Vimra2 plan --help", ending with a line break.
const char* PlanUsageText();

}  // namespace plan
