// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "core/calculator.h"

// The numbered fixed-column result line of the result log.

namespace core {

// The log's header line.
extern const char kResultHeader[];

// One result line from the record. A value that the computation did not give
// (record.SummaryGiven, SizeAGiven, SizeBGiven) is written as blanks the
// width of its column. A significance computed from assumed sizes
// (record.SizesAssumed) is not written: the line ends after Cd. A value wider
// than its column shifts the rest of the line; nothing is ever cut.
std::string ResultLine(const CalcRecord& record);

// The lines that one "&Gem" appends to the log, in order: the header line and
// a line holding one blank at the first of a run (Nr 1), then the result line.
// The caller appends them, shows the log and then adds one to record.Nr.
// A failed computation (record.Failed) leaves nothing to append; the caller
// says so with kNothingToSave instead.
std::vector<std::string> LinesToAppend(const CalcRecord& record);

// Why "&Gem" appends nothing after a failed computation.
inline constexpr char kNothingToSave[] =
    "Den seneste beregning mislykkedes, så der er intet resultat at gemme.";

}  // namespace core
