// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "plot/figure.h"

namespace cli {

// "Vimra2 <version>".
const char* VersionText();

// The usage text printed by --help, in Danish, ending with a line break.
const char* UsageText();

// The command line of both executables, without Qt: the command `Vimra2`
// (cli/main.cpp) answers it and starts the window program only when a
// window is asked for; the window program (main.cpp) answers it the same
// way when started by itself.

// The user's decimal separator for the pictures' texts, from the locale the
// environment names for numbers (LC_ALL, LC_NUMERIC, LANG, in Qt's order);
// '.' where that locale is not installed or its separator is not one ASCII
// character.
char UserDecimalSeparator();

// Answers the command line before any window system is touched, so --help
// and --version also work without a display. Returns the exit code when the
// program is to end here: 0 after --help or --version (printed on `out`), 2
// after an unknown option or an argument, which is named on `err` with the
// usage text. "plan" as the first argument hands the rest of the line to
// the planning command (plan/command.h), which answers it with its own exit
// code; so does "meta" (meta/command.h). Returns nothing when the program
// is to open its windows; "plan --window" and "meta [FILE] --window" then
// set `window` (when given) to the window to show beside the main one.
// A picture as PDF needs Qt: `pdf` is the window program's writer; without
// it, a "plan" or "meta" line with --pdf returns nothing with no window
// asked, so that the command hands the line to the window program, which
// answers it.
struct WindowRequest {
  enum class Window { None, Plan, Meta };
  Window window = Window::None;
  std::optional<std::string> file;  // for the meta-analysis window to read
};
std::optional<int> AnswerCommandLine(int argc, const char* const* argv, std::ostream& out,
                                     std::ostream& err, WindowRequest* window = nullptr,
                                     const plot::PdfWriter& pdf = {});

}  // namespace cli
