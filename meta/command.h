// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>
#include <span>
#include <string_view>

#include "plot/figure.h"

// The command line `Vimra2 meta FILE [--method REML|DL] [--knha]
// [--studies] [--svg OUT]`: the pooled figures of a table of studies as key<TAB>value
// lines, or the per-study table, with a point and 10 significant digits.
// Needs no display.

namespace meta {

// The usage text of `Vimra2 meta --help`, ending with a line break.
const char* MetaUsageText();

// `arguments` are those after "meta". Returns the exit code: 0 after the
// figures or --help, 1 when the file cannot be read, 2 for bad usage or bad
// input (each problem one line on `err`, naming the line and column).
// `separator` is the user's decimal separator, for the forest plot's texts
// (--svg); the lines keep a point. Output that cannot be written: exit code 1.
// `pdf` writes --pdf's file; without it --pdf is refused.
int RunMetaCommand(std::span<const std::string_view> arguments, std::ostream& out,
                   std::ostream& err, char separator = '.', const plot::PdfWriter& pdf = {});

}  // namespace meta
