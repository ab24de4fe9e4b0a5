// SPDX-License-Identifier: GPL-3.0-or-later
// The command Vimra2: answers "plan", "meta", --help, --version and every
// mistake on the line itself, without the window system's libraries, and
// hands a line that asks for a window to the window program.

#include <iostream>

#include "cli/CommandLine.h"
#include "cli/WindowProgram.h"

int main(int argc, char** argv) {
  cli::WindowRequest window;  // the window program reads the line again
  if (const std::optional<int> exitCode =
          cli::AnswerCommandLine(argc, argv, std::cout, std::cerr, &window)) {
    return *exitCode;
  }
  return cli::StartWindowProgram(argv, std::cerr);
}
