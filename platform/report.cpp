// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/report.h"

#include <cstdio>
#include <utility>

namespace rtl {
namespace {

void WriteToStderr(ReportKind kind, const std::string& message) {
  std::fprintf(stderr, "%s%s\n", kind == ReportKind::Fatal ? "Error: " : "", message.c_str());
}

ReportHook& CurrentHook() {
  static ReportHook hook = WriteToStderr;
  return hook;
}

}  // namespace

ReportHook SetReportHook(ReportHook hook) {
  if (!hook) hook = WriteToStderr;
  return std::exchange(CurrentHook(), std::move(hook));
}

void Report(ReportKind kind, const std::string& message) {
  // Copy first: a hook may install another hook while it runs.
  const ReportHook hook = CurrentHook();
  hook(kind, message);
}

}  // namespace rtl
