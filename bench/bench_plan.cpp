// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include "effect/plan.h"
#include "plan/form.h"
#include "plan/pictures.h"
#include "plot/svg.h"

// The planning's answers, each of which the window computes as the user
// types: target 5 ms each, and 30 ms for a whole curve of 100 points or
// more. The costly cases are a small d (large sizes, a long bracket), a low
// alpha (a far critical value) and one degree of freedom (a large
// noncentrality for the target).

namespace {

using effect::Plan;
using effect::PlanDesign;

const Plan kDefault{};
const Plan kStrict{PlanDesign::TwoGroups, 0.001, 1, 0.99, 3, std::nullopt};
const Plan kPairedR{PlanDesign::Paired, 0.05, 2, 0.80, 1, 0.5};

void APriori(benchmark::State& state, const Plan& plan, double d) {
  for (auto _ : state) benchmark::DoNotOptimize(effect::SmallestSizes(plan, d));
}
BENCHMARK_CAPTURE(APriori, d05, kDefault, 0.5);
BENCHMARK_CAPTURE(APriori, d001, kDefault, 0.01);
BENCHMARK_CAPTURE(APriori, d0001_strict, kStrict, 0.001);
BENCHMARK_CAPTURE(APriori, d3_strict, kStrict, 3.0);
BENCHMARK_CAPTURE(APriori, paired_d05_r05, kPairedR, 0.5);

void Sensitivity(benchmark::State& state, const Plan& plan, effect::Sizes sizes) {
  for (auto _ : state) benchmark::DoNotOptimize(effect::SmallestEffect(plan, sizes));
}
BENCHMARK_CAPTURE(Sensitivity, n20_20, kDefault, effect::Sizes{20, 20});
BENCHMARK_CAPTURE(Sensitivity, n2_2_strict, kStrict, effect::Sizes{2, 2});
BENCHMARK_CAPTURE(Sensitivity, n1e6_1e6, kDefault, effect::Sizes{1000000, 1000000});
BENCHMARK_CAPTURE(Sensitivity, paired_n2_strict, (Plan{PlanDesign::Paired, 0.001, 1, 0.99, 1, 0.5}),
                  effect::Sizes{2, 0});

void Power(benchmark::State& state, const Plan& plan, double d, effect::Sizes sizes) {
  for (auto _ : state) benchmark::DoNotOptimize(effect::PowerAt(plan, d, sizes));
}
BENCHMARK_CAPTURE(Power, d05_n20_20, kDefault, 0.5, effect::Sizes{20, 20});
BENCHMARK_CAPTURE(Power, d001_n156979, kDefault, 0.01, effect::Sizes{156979, 156979});

// 120 points, as the pictures draw them.
void CurveBySize(benchmark::State& state, const Plan& plan, double d, double to) {
  for (auto _ : state) benchmark::DoNotOptimize(effect::PowerBySize(plan, d, 0, to, 120));
}
BENCHMARK_CAPTURE(CurveBySize, d05, kDefault, 0.5, 256.0);
BENCHMARK_CAPTURE(CurveBySize, d001, kDefault, 0.01, 630000.0);
BENCHMARK_CAPTURE(CurveBySize, d3_strict, kStrict, 3.0, 40.0);

void CurveByEffect(benchmark::State& state, const Plan& plan, effect::Sizes sizes, double to) {
  for (auto _ : state) benchmark::DoNotOptimize(effect::PowerByEffect(plan, sizes, 0, to, 120));
}
BENCHMARK_CAPTURE(CurveByEffect, n20_20, kDefault, effect::Sizes{20, 20}, 1.8);
BENCHMARK_CAPTURE(CurveByEffect, n2_2_strict, kStrict, effect::Sizes{2, 2}, 400.0);
BENCHMARK_CAPTURE(CurveByEffect, n1e6_1e6, kDefault, effect::Sizes{1000000, 1000000}, 0.01);

// The equivalence test: each power is an integral over the sample SD. The
// costly cases are large sizes (a narrow chi density) and wide bounds at
// two degrees of freedom (a long range of the SD).
Plan Tost(double lower, double upper, double ratio = 1) {
  Plan plan{PlanDesign::TwoGroups, 0.05, 2, 0.80, ratio, std::nullopt};
  plan.test = effect::PlanTest::Equivalence;
  plan.lowerBound = lower;
  plan.upperBound = upper;
  return plan;
}
const Plan kTost = Tost(-19.2 / 18, 19.2 / 18);
const Plan kTostNarrow = Tost(-0.01, 0.01);

void TostPower(benchmark::State& state, const Plan& plan, double d, effect::Sizes sizes) {
  for (auto _ : state) benchmark::DoNotOptimize(effect::PowerAt(plan, d, sizes));
}
BENCHMARK_CAPTURE(TostPower, n19_19, kTost, -4.0 / 18, effect::Sizes{19, 19});
BENCHMARK_CAPTURE(TostPower, n2_2_wide, Tost(-20, 20), 0.0, effect::Sizes{2, 2});
BENCHMARK_CAPTURE(TostPower, n1e6_narrow, kTostNarrow, 0.0, effect::Sizes{1000000, 1000000});

void TostAPriori(benchmark::State& state, const Plan& plan, double d) {
  for (auto _ : state) benchmark::DoNotOptimize(effect::SmallestSizes(plan, d));
}
BENCHMARK_CAPTURE(TostAPriori, published, kTost, -4.0 / 18);
BENCHMARK_CAPTURE(TostAPriori, narrow_n1e5, kTostNarrow, 0.0);
BENCHMARK_CAPTURE(TostAPriori, near_a_bound, Tost(-0.5, 0.5, 3), 0.49);

void TostBound(benchmark::State& state, effect::Sizes sizes, double d) {
  for (auto _ : state) benchmark::DoNotOptimize(effect::SmallestBound(kTost, sizes, d));
}
BENCHMARK_CAPTURE(TostBound, n50_50, effect::Sizes{50, 50}, 0.0);
BENCHMARK_CAPTURE(TostBound, n2_2, effect::Sizes{2, 2}, 0.3);
BENCHMARK_CAPTURE(TostBound, n1e6_1e6, effect::Sizes{1000000, 1000000}, 0.0);

// 120 points, as the pictures draw them.
void TostCurveBySize(benchmark::State& state, const Plan& plan, double d, double to) {
  for (auto _ : state) benchmark::DoNotOptimize(effect::PowerBySize(plan, d, 0, to, 120));
}
BENCHMARK_CAPTURE(TostCurveBySize, published, kTost, -4.0 / 18, 80.0);
BENCHMARK_CAPTURE(TostCurveBySize, narrow, kTostNarrow, 0.0, 400000.0);

void TostCurveByEffect(benchmark::State& state, effect::Sizes sizes) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(effect::PowerByEffect(kTost, sizes, -19.2 / 18, 19.2 / 18, 120));
  }
}
BENCHMARK_CAPTURE(TostCurveByEffect, n19_19, effect::Sizes{19, 19});

void TostCurveByBound(benchmark::State& state, effect::Sizes sizes, double to) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(effect::PowerByBound(kTost, sizes, 0, 0, to, 120));
  }
}
BENCHMARK_CAPTURE(TostCurveByBound, n50_50, effect::Sizes{50, 50}, 1.2);
BENCHMARK_CAPTURE(TostCurveByBound, n2_2, effect::Sizes{2, 2}, 40.0);

// Everything the planning window does on one keystroke: the three answers
// and both pictures as SVG text.
void WholeForm(benchmark::State& state, const char* d, const char* nA) {
  plan::FormInput input = plan::DefaultInput(',');
  input.d = d;
  input.nA = nA;
  input.nB = nA;
  for (auto _ : state) {
    benchmark::DoNotOptimize(plan::Answer(input, ',', plot::LightPalette()));
  }
}
BENCHMARK_CAPTURE(WholeForm, d05_n20, "0,5", "20");
BENCHMARK_CAPTURE(WholeForm, d001_n1000, "0,01", "1000");

void Overlap(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(plan::OverlapPicture(0.5, ',', plot::LightPalette()));
  }
}
BENCHMARK(Overlap);

}  // namespace
