// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include <cstdint>

#include "stats/stats.h"
#include "stats/stats_impl.h"

// The statistical functions the computation calls, each timed three ways: as
// the program calls them (the public functions: a plain run watched by the
// exception flags, and rtl::Real only after a fault); computed with rtl::Real
// throughout (every operation checked); and instantiated for plain double, the
// floor that shows what the fault model costs.

namespace {

// The public functions.
struct Checked {
  static double Tdist(double x, std::int32_t df) { return stats::TDIST(x, df); }
  static double Norminv(double p) { return stats::NORMINV(p); }
  static double Tcrit(std::int32_t df, double step) { return stats::TCRIT(df, step); }
  static double Tpower(double x, std::int32_t df) { return stats::TPOWER(x, df); }
};

// Every operation checked.
struct EveryStep {
  static double Tdist(double x, std::int32_t df) {
    return stats::detail::TDIST<rtl::Real>(x, df).value();
  }
  static double Norminv(double p) { return stats::detail::NORMINV<rtl::Real>(p).value(); }
  static double Tcrit(std::int32_t df, double step) {
    return stats::detail::TCRIT<rtl::Real>(df, step).value();
  }
  static double Tpower(double x, std::int32_t df) {
    return stats::detail::TPOWER<rtl::Real>(x, df).value();
  }
};

// The same steps on plain doubles.
struct Plain {
  static double Tdist(double x, std::int32_t df) { return stats::detail::TDIST<double>(x, df); }
  static double Norminv(double p) { return stats::detail::NORMINV<double>(p); }
  static double Tcrit(std::int32_t df, double step) {
    return stats::detail::TCRIT<double>(df, step);
  }
  static double Tpower(double x, std::int32_t df) { return stats::detail::TPOWER<double>(x, df); }
};

// The arguments pass through DoNotOptimize so that the inlined double
// versions cannot be folded at compile time.

template <typename Impl>
void BM_TDIST(benchmark::State& state) {
  double x = 2.086;
  std::int32_t df = 20;
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(df);
    benchmark::DoNotOptimize(Impl::Tdist(x, df));
  }
}

template <typename Impl>
void BM_NORMINV(benchmark::State& state) {
  double p = 0.975;
  for (auto _ : state) {
    benchmark::DoNotOptimize(p);
    benchmark::DoNotOptimize(Impl::Norminv(p));
  }
}

// state.range(0) is df: 10 reads the table, 30 searches (9 moves).
template <typename Impl>
void BM_TCRIT(benchmark::State& state) {
  auto df = static_cast<std::int32_t>(state.range(0));
  double step = 0.12;
  for (auto _ : state) {
    benchmark::DoNotOptimize(df);
    benchmark::DoNotOptimize(step);
    benchmark::DoNotOptimize(Impl::Tcrit(df, step));
  }
}

template <typename Impl>
void BM_TPOWER(benchmark::State& state) {
  double x = 2.5;
  std::int32_t df = 30;
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(df);
    benchmark::DoNotOptimize(Impl::Tpower(x, df));
  }
}

BENCHMARK_TEMPLATE(BM_TDIST, Checked);
BENCHMARK_TEMPLATE(BM_TDIST, EveryStep);
BENCHMARK_TEMPLATE(BM_TDIST, Plain);
BENCHMARK_TEMPLATE(BM_NORMINV, Checked);
BENCHMARK_TEMPLATE(BM_NORMINV, EveryStep);
BENCHMARK_TEMPLATE(BM_NORMINV, Plain);
BENCHMARK_TEMPLATE(BM_TCRIT, Checked)->Arg(10)->Arg(30);
BENCHMARK_TEMPLATE(BM_TCRIT, EveryStep)->Arg(10)->Arg(30);
BENCHMARK_TEMPLATE(BM_TCRIT, Plain)->Arg(10)->Arg(30);
BENCHMARK_TEMPLATE(BM_TPOWER, Checked);
BENCHMARK_TEMPLATE(BM_TPOWER, EveryStep);
BENCHMARK_TEMPLATE(BM_TPOWER, Plain);

}  // namespace
