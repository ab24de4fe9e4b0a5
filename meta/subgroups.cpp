// SPDX-License-Identifier: GPL-3.0-or-later
#include "meta/subgroups.h"

namespace meta {

namespace {
template <typename T>
T Pending() {
  T r;
  r.notComputed = "Ikke beregnet endnu.";
  return r;
}
}  // namespace

Subgroups SubgroupAnalysis(std::span<const Effect>, std::span<const std::string>, const Options&) {
  return Pending<Subgroups>();
}

LinePoint Regression::Line(double x) const {
  const double fit = intercept.est + slope.est * x;
  return {fit, fit, fit};
}

Regression MetaRegression(std::span<const Effect>, std::span<const std::optional<double>>,
                          const Options&) {
  return Pending<Regression>();
}

}  // namespace meta
