// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>

namespace cli {

// Replaces this process by the window program with the same arguments
// (argv[0] included, so that the windows keep the name Vimra2). It is
// looked for in its installed folder relative to this program's
// (VIMRA_WINDOW_PROGRAM_DIR), then in the build tree's libexec/vimra2 below
// this program's folder. Returns only when it could not be started: 1, after
// a Danish message on `err` naming the file and the reason.
int StartWindowProgram(char* const* argv, std::ostream& err);

}  // namespace cli
