// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace forms {

// "Vimra2 <version>".
const char* VersionText();

// The usage text printed by --help, in Danish, ending with a line break.
const char* UsageText();

// Answers the command line before any window system is touched, so --help
// and --version also work without a display. Returns the exit code when the
// program is to end here: 0 after --help or --version (printed on `out`), 2
// after an unknown option or an argument, which is named on `err` with the
// usage text. "plan" as the first argument hands the rest of the line to
// the planning command (plan/command.h), which answers it with its own exit
// code; so does "meta" (meta/command.h), except that "meta FILE --window"
// returns nothing and sets `metaWindowFile` (when given) to FILE, for the
// meta-analysis window to open it. Returns nothing when the program is to
// open its windows.
std::optional<int> AnswerCommandLine(int argc, const char* const* argv, std::ostream& out,
                                     std::ostream& err,
                                     std::optional<std::string>* metaWindowFile = nullptr);

}  // namespace forms
