// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

// How far apart two normal groups of equal spread lie at Cohen's d (group A's
// mean d standard deviations above group B's).

namespace effect {

struct Overlap {
  double u3;           // Cohen's U3 = Phi(d): the share of A above B's mean
  double overlap;      // the shared area of the two densities, 2 Phi(-|d| / 2)
  double superiority;  // P(a random member of A scores above one of B) = Phi(d / sqrt 2)
};

// None for a d that is not finite.
std::optional<Overlap> OverlapAt(double d);

// The normal density at x, for drawing the groups.
double NormalDensity(double x);

}  // namespace effect
