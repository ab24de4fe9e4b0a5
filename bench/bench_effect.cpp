// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include <cstdint>

#include "effect/effect.h"
#include "effect/text.h"

// All figures of the details window for one computation, and their texts:
// what the window does once per "&Beregn" while it is open. The target is
// 5 ms up to 1e5 degrees of freedom and 50 ms anywhere. The costly cases are
// a large |t| (the noncentral t costs more as the noncentrality grows; 1000
// is the largest |t| with an interval), a small d (a large sample size) and
// the far noncentralities that are answered without Boost's series.

namespace {

void Figures(benchmark::State& state, const effect::Inputs& inputs) {
  for (auto _ : state) {
    const effect::Figures figures = effect::Compute(inputs);
    const auto entries = effect::DetailEntries(figures, ',');
    benchmark::DoNotOptimize(effect::ClipboardText(entries));
    benchmark::DoNotOptimize(effect::Report(figures, effect::Reported::D, ','));
  }
}

BENCHMARK_CAPTURE(Figures, TwoGroups_d1125_20_20, effect::TwoGroups(1.125, 20, 20));
BENCHMARK_CAPTURE(Figures, OneGroup_d05_n10, effect::OneGroup(0.5, 10));
BENCHMARK_CAPTURE(Figures, TValue_t4_df1e5, effect::TValueTwoGroups(4.0, std::int64_t{100000}));
BENCHMARK_CAPTURE(Figures, TValue_t1000_df1, effect::TValueOneGroup(1000.0, 1));
BENCHMARK_CAPTURE(Figures, TValue_t1000_df2, effect::TValueTwoGroups(1000.0, std::int64_t{2}));
BENCHMARK_CAPTURE(Figures, TValue_tm1000_df1e5,
                  effect::TValueTwoGroups(-1000.0, std::int64_t{100000}));
BENCHMARK_CAPTURE(Figures, TValue_t1000_dfMax, effect::TValueOneGroup(1000.0, 2147483647));
BENCHMARK_CAPTURE(Figures, TValue_t1e4_df1e5, effect::TValueTwoGroups(1e4, std::int64_t{100000}));
BENCHMARK_CAPTURE(Figures, TValue_t1e6_df1, effect::TValueOneGroup(1e6, 1));
BENCHMARK_CAPTURE(Figures, TValue_tm1e6_dfMax,
                  effect::TValueTwoGroups(-1e6, std::int64_t{2147483647}));
// Far noncentralities, where Boost's series froze, overflowed or gave up.
BENCHMARK_CAPTURE(Figures, TValue_t65353_df78, effect::TValueOneGroup(65353.4, 78));
BENCHMARK_CAPTURE(Figures, TValue_t65535_99999_df10, effect::TValueOneGroup(65535.99999, 10));
BENCHMARK_CAPTURE(Figures, TwoGroups_d120_4_2_2, effect::TwoGroups(120.4, 2, 2));
BENCHMARK_CAPTURE(Figures, TValue_t488_df1, effect::TValueOneGroup(488.0, 1));
BENCHMARK_CAPTURE(Figures, TValue_t75_9_df3, effect::TValueOneGroup(75.9, 3));
BENCHMARK_CAPTURE(Figures, TValue_t1e5_df1, effect::TValueOneGroup(1e5, 1));
BENCHMARK_CAPTURE(Figures, NoSizes_d20000, effect::OneGroupWithoutSize(20000));
BENCHMARK_CAPTURE(Figures, NoSizes_d50000, effect::TwoGroupsWithoutSizes(50000));
BENCHMARK_CAPTURE(Figures, NoSizes_d001, effect::TwoGroupsWithoutSizes(0.01));
BENCHMARK_CAPTURE(Figures, NoSizes_d1em4, effect::OneGroupWithoutSize(1e-4));
BENCHMARK_CAPTURE(Figures, NoSizes_d1em5, effect::TwoGroupsWithoutSizes(1e-5));

}  // namespace
