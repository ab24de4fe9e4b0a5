// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/resultlog.h"

#include "platform/format.h"

namespace core {

const char kResultHeader[] =
    "  Nr    mA      mB      sdA      sdB    nA   nB      sd        Cd    signif.";

std::string ResultLine(const CalcRecord& record, bool sizesOmitted) {
  // Widths are minimum widths: a wider number pushes the rest of the line to
  // the right instead of being cut.
  std::string line;
  line += rtl::FormatInt(record.Nr, 3) + "  ";
  line += rtl::FormatFixed(record.mA, 6, 3) + "  ";
  line += rtl::FormatFixed(record.mB, 6, 3) + "  ";
  line += rtl::FormatFixed(record.sdA, 7, 3) + "  ";
  line += rtl::FormatFixed(record.sdB, 7, 3) + "  ";
  if (sizesOmitted) {
    line += std::string(10, ' ');
  } else {
    line += rtl::FormatInt(record.nA, 3) + "  ";
    line += rtl::FormatInt(record.nB, 3) + "  ";
  }
  line += rtl::FormatFixed(record.sd, 8, 3) + "   ";
  line += rtl::FormatFixed(record.Cd, 7, 3);
  // A significance of sizes the user never gave is left blank, as the sizes
  // are; the line then ends here.
  if (!record.SizesAssumed) line += "   " + rtl::FormatFixed(record.signif, 7, 5);
  return line;
}

std::vector<std::string> LinesToAppend(const CalcRecord& record, bool sizesOmitted) {
  std::vector<std::string> lines;
  // Its fields are partly an earlier computation's: no computation made them.
  if (record.Failed) return lines;
  // Nr is never reset, so the header comes only with the first line of a run,
  // even if the user has emptied the log since.
  if (record.Nr == 1) {
    lines.emplace_back(kResultHeader);
    lines.emplace_back(" ");
  }
  lines.push_back(ResultLine(record, sizesOmitted));
  return lines;
}

}  // namespace core
