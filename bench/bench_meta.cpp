// SPDX-License-Identifier: GPL-3.0-or-later
// The meta-analysis at its largest: 10,000 studies pooled by REML (target
// 50 ms) and a 100,000-row file read (target 1 s); for 1,000 studies the
// review's figures together, the Q-profile intervals, Egger's test,
// trim-and-fill and leave-one-out (target 50 ms), and the cumulative
// analysis by REML (target 200 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "meta/bias.h"
#include "meta/csv.h"
#include "meta/pool.h"
#include "meta/sensitivity.h"
#include "meta/study.h"
#include "platform/codepage.h"

namespace {

// Effects spread about 0.4 with tau 0.3, variances of studies of 20 to 400.
std::vector<meta::Effect> Effects(std::size_t count) {
  std::mt19937_64 random(2026);
  std::normal_distribution<double> effect(0.4, 0.3);
  std::uniform_int_distribution<int> size(10, 200);
  std::vector<meta::Effect> out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const double n = size(random);
    const double g = effect(random);
    out.push_back({g, 2 / n + g * g / (4 * n), meta::Given::Direct});
  }
  return out;
}

void PoolReml(benchmark::State& state) {
  const std::vector<meta::Effect> effects = Effects(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    const meta::Result r = meta::Pool(effects);
    benchmark::DoNotOptimize(r.random.est);
  }
}
BENCHMARK(PoolReml)->Arg(10000)->Unit(benchmark::kMillisecond);

void PoolRemlKnappHartung(benchmark::State& state) {
  const std::vector<meta::Effect> effects = Effects(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    const meta::Result r = meta::Pool(effects, {meta::Method::REML, true});
    benchmark::DoNotOptimize(r.random.est);
  }
}
BENCHMARK(PoolRemlKnappHartung)->Arg(10000)->Unit(benchmark::kMillisecond);

// Pool() computes the Q-profile intervals with the pooled figures.
void ReviewFigures(benchmark::State& state) {
  const std::vector<meta::Effect> effects = Effects(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    const meta::Result r = meta::Pool(effects);
    const meta::EggerTest egger = meta::Egger(effects);
    const meta::TrimAndFill filled = meta::TrimFill(effects);
    const meta::Sensitivity left = meta::LeaveOneOut(effects);
    benchmark::DoNotOptimize(r.intervals.tau2High + egger.z + filled.adjusted.est +
                             left.rows.back().estimate.est);
    if (!r.intervals.computed() || !egger.computed() || !filled.computed() || !left.computed()) {
      state.SkipWithError("not computed");
    }
  }
}
BENCHMARK(ReviewFigures)->Arg(1000)->Unit(benchmark::kMillisecond);

void CumulativeReml(benchmark::State& state) {
  const std::vector<meta::Effect> effects = Effects(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    const meta::Sensitivity s = meta::Cumulative(effects);
    benchmark::DoNotOptimize(s.rows.back().estimate.est);
    if (!s.computed()) state.SkipWithError("not computed");
  }
}
BENCHMARK(CumulativeReml)->Arg(1000)->Unit(benchmark::kMillisecond);

// A Danish file of means, SDs and sizes, in Windows-1252 (so the whole text
// is converted first).
std::string File(std::size_t rows) {
  std::mt19937_64 random(14);
  std::uniform_int_distribution<int> size(10, 200);
  std::normal_distribution<double> mean(50, 10);
  std::string out = "study;m1;sd1;n1;m2;sd2;n2\r\n";
  for (std::size_t i = 0; i < rows; ++i) {
    out += "Studie \xE6\xF8\xE5 " + std::to_string(i + 1);
    for (int group = 0; group < 2; ++group) {
      out += ';' + meta::NumberText(mean(random), ',');
      out += ';' + meta::NumberText(9.5 + static_cast<double>(size(random)) / 100, ',');
      out += ';' + std::to_string(size(random));
    }
    out += "\r\n";
  }
  return out;
}

void ReadFile(benchmark::State& state) {
  const std::string bytes = File(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    const meta::ReadResult r = meta::ReadTable(bytes);
    benchmark::DoNotOptimize(r.studies.data());
    if (r.studies.size() != static_cast<std::size_t>(state.range(0))) {
      state.SkipWithError("rows lost");
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(ReadFile)->Arg(100000)->Unit(benchmark::kMillisecond);

// The floor for ReadFile: a plain loop over the same bytes into the same
// studies, that splits the lines and fields, turns each label into UTF-8 and
// reads each number with a decimal comma by from_chars, without any checks,
// messages or effects.
void PlainParseLoop(benchmark::State& state) {
  const std::string bytes = File(static_cast<std::size_t>(state.range(0)));
  const std::string_view text = bytes;
  for (auto _ : state) {
    std::vector<meta::Study> studies;
    studies.reserve(static_cast<std::size_t>(state.range(0)));
    std::size_t i = text.find('\n') + 1;  // past the header
    while (i < text.size()) {
      const std::size_t end = text.find('\r', i);
      std::string_view line = text.substr(i, end - i);
      i = end + 2;
      meta::Study& study = studies.emplace_back();
      std::size_t cut = line.find(';');
      study.label = text::Windows1252ToUtf8(line.substr(0, cut));
      for (std::size_t column = 0; column < 6; ++column) {
        line.remove_prefix(cut + 1);
        cut = std::min(line.find(';'), line.size());
        std::array<char, 32> number{};
        line.copy(number.data(), cut);
        std::replace(number.begin(), number.begin() + static_cast<std::ptrdiff_t>(cut), ',', '.');
        double value = 0;
        std::from_chars(number.data(), number.data() + cut, value);
        study.values[column] = value;
      }
    }
    benchmark::DoNotOptimize(studies.data());
    if (studies.size() != static_cast<std::size_t>(state.range(0))) {
      state.SkipWithError("rows lost");
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(PlainParseLoop)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
