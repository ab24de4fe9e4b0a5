// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

// Messages that the runtime shows the user without ending the computation
// (a square root's domain error) or just before ending the process (a fatal
// numeric error). The windows install a hook that shows a message box; the
// default writes to standard error; tests install one that records.

namespace rtl {

enum class ReportKind {
  MathError,  // "sqrt: DOMAIN error": shown, then the computation goes on
  Fatal,      // shown in a box captioned "Error", then the process ends
};

using ReportHook = std::function<void(ReportKind, const std::string& message)>;

// Installs a hook and returns the one it replaces. An empty hook restores the
// default.
ReportHook SetReportHook(ReportHook hook);

void Report(ReportKind kind, const std::string& message);

// Installs a hook for the lifetime of a scope (tests, nested uses).
class ScopedReportHook {
 public:
  explicit ScopedReportHook(ReportHook hook) : previous_(SetReportHook(std::move(hook))) {}
  ~ScopedReportHook() { SetReportHook(std::move(previous_)); }
  ScopedReportHook(const ScopedReportHook&) = delete;
  ScopedReportHook& operator=(const ScopedReportHook&) = delete;

 private:
  ReportHook previous_;
};

}  // namespace rtl
