// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect/overlap.h"

#include <boost/math/distributions/normal.hpp>
#include <cmath>
#include <optional>

namespace effect {
namespace {

namespace bm = boost::math;
// No error can arise for a finite argument; nothing is promoted.
using Policy = bm::policies::policy<bm::policies::promote_double<false>>;
using Normal = bm::normal_distribution<double, Policy>;

}  // namespace

std::optional<Overlap> OverlapAt(double d) {
  if (!std::isfinite(d)) return std::nullopt;
  const Normal normal;
  return Overlap{bm::cdf(normal, d), 2 * bm::cdf(normal, -std::fabs(d) / 2),
                 bm::cdf(normal, d / std::sqrt(2.0))};
}

double NormalDensity(double x) { return bm::pdf(Normal(), x); }

}  // namespace effect
