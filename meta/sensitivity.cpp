// SPDX-License-Identifier: GPL-3.0-or-later
#include "meta/sensitivity.h"

namespace meta {

namespace {
template <typename T>
T Pending() {
  T r;
  r.notComputed = "Ikke beregnet endnu.";
  return r;
}
}  // namespace

Sensitivity LeaveOneOut(std::span<const Effect>, const Options&) { return Pending<Sensitivity>(); }
Sensitivity Cumulative(std::span<const Effect>, const Options&) { return Pending<Sensitivity>(); }

}  // namespace meta
