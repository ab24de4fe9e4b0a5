// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the program calls Boost.Math, for every figure beyond the calculator's
// own (effect/, meta/): one policy for its distributions and functions.
// Each user includes the headers of the distributions it uses.

#include <boost/math/distributions/fwd.hpp>
#include <boost/math/policies/policy.hpp>
#include <cmath>
#include <exception>
#include <optional>

namespace effect::boost_math {

namespace bm = boost::math;

// Boost's errors throw, and each caller catches them, so that one figure is
// unavailable rather than the window failing. Doubles are not promoted to
// long double inside Boost: that would be a slow software type on some
// targets and give other digits on each.
using Policy = bm::policies::policy<bm::policies::promote_double<false>>;
using Normal = bm::normal_distribution<double, Policy>;
using StudentT = bm::students_t_distribution<double, Policy>;
using NoncentralT = bm::non_central_t_distribution<double, Policy>;
using ChiSquared = bm::chi_squared_distribution<double, Policy>;

// Runs a Boost computation; an error or a non-finite result gives nothing.
template <typename F>
std::optional<double> Guarded(F&& compute) {
  try {
    const double value = compute();
    if (std::isfinite(value)) return value;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

}  // namespace effect::boost_math
