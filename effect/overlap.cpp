// SPDX-License-Identifier: GPL-3.0-or-later
#include "effect/overlap.h"

#include <boost/math/distributions/normal.hpp>
#include <cmath>
#include <optional>

#include "effect/boost_math.h"

namespace effect {
namespace {

namespace bm = boost::math;
// No error can arise for a finite argument.
using boost_math::Normal;

}  // namespace

std::optional<Overlap> OverlapAt(double d) {
  if (!std::isfinite(d)) return std::nullopt;
  const Normal normal;
  return Overlap{bm::cdf(normal, d), 2 * bm::cdf(normal, -std::fabs(d) / 2),
                 bm::cdf(normal, d / std::sqrt(2.0))};
}

double NormalDensity(double x) { return bm::pdf(Normal(), x); }

}  // namespace effect
