// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/resultlog.h"

#include <cstddef>

#include "platform/format.h"

namespace core {

const char kResultHeader[] =
    "  Nr    mA      mB      sdA      sdB    nA   nB      sd        Cd    signif.";

namespace {

// A value, or blanks the width of its column where the computation gave none.
std::string Column(bool given, const std::string& value, std::size_t width) {
  return given ? value : std::string(width, ' ');
}

}  // namespace

std::string ResultLine(const CalcRecord& record) {
  // Widths are minimum widths: a wider number pushes the rest of the line to
  // the right instead of being cut.
  const bool summary = record.SummaryGiven;
  std::string line;
  line += rtl::FormatInt(record.Nr, 3) + "  ";
  line += Column(summary, rtl::FormatFixed(record.mA, 6, 3), 6) + "  ";
  line += Column(summary, rtl::FormatFixed(record.mB, 6, 3), 6) + "  ";
  line += Column(summary, rtl::FormatFixed(record.sdA, 7, 3), 7) + "  ";
  line += Column(summary, rtl::FormatFixed(record.sdB, 7, 3), 7) + "  ";
  line += Column(record.SizeAGiven, rtl::FormatInt(record.nA, 3), 3) + "  ";
  line += Column(record.SizeBGiven, rtl::FormatInt(record.nB, 3), 3) + "  ";
  line += Column(summary, rtl::FormatFixed(record.sd, 8, 3), 8) + "   ";
  line += rtl::FormatFixed(record.Cd, 7, 3);
  // A significance of sizes the user never gave is left blank, as the sizes
  // are; the line then ends here.
  if (!record.SizesAssumed) line += "   " + rtl::FormatFixed(record.signif, 7, 5);
  return line;
}

std::vector<std::string> LinesToAppend(const CalcRecord& record) {
  std::vector<std::string> lines;
  // Its fields are partly an earlier computation's: no computation made them.
  if (record.Failed) return lines;
  // Nr is never reset, so the header comes only with the first line of a run,
  // even if the user has emptied the log since.
  if (record.Nr == 1) {
    lines.emplace_back(kResultHeader);
    lines.emplace_back(" ");
  }
  lines.push_back(ResultLine(record));
  return lines;
}

}  // namespace core
