// SPDX-License-Identifier: GPL-3.0-or-later
#include "meta/bias.h"

namespace meta {

namespace {
template <typename T>
T Pending() {
  T r;
  r.notComputed = "Ikke beregnet endnu.";
  return r;
}
}  // namespace

EggerTest Egger(std::span<const Effect>, const Options&) { return Pending<EggerTest>(); }
RankTest RankCorrelation(std::span<const Effect>) { return Pending<RankTest>(); }
TrimAndFill TrimFill(std::span<const Effect>, const Options&) { return Pending<TrimAndFill>(); }
FailSafeN Rosenthal(std::span<const Effect>) { return Pending<FailSafeN>(); }

Bias PublicationBias(std::span<const Effect> effects, const Options& options) {
  return {Egger(effects, options), RankCorrelation(effects), TrimFill(effects, options),
          Rosenthal(effects)};
}

}  // namespace meta
