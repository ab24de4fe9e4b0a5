// SPDX-License-Identifier: GPL-3.0-or-later
// The replays' traces for the page's browser tests, which compare the page
// with them step by step: `vimra_replay <window> <seed> <count>` writes the
// window's trace as JSON. In the browser edition's build it runs under
// Node.js, so the page is held to the same core compiled the same way; the
// shipped module carries no test machinery.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "tests/support/replay_details.h"
#include "tests/support/replay_main.h"
#include "tests/support/replay_meta.h"
#include "tests/support/replay_plan.h"

namespace {

using Trace = std::function<std::string(std::uint32_t seed, std::size_t count)>;

// The windows, by the name the tests give.
const std::map<std::string, Trace>& Windows() {
  static const std::map<std::string, Trace> windows{
      {"main",
       [](std::uint32_t seed, std::size_t count) {
         return testsupport::TraceJson(testsupport::MainReplay(seed, count));
       }},
      // The page's details, which draw no overlap.
      {"details",
       [](std::uint32_t seed, std::size_t count) {
         return testsupport::DetailsReplayJson(seed, count, core::DetailsForm::Overlap::Absent);
       }},
      {"plan", [](std::uint32_t seed,
                  std::size_t count) { return testsupport::PlanReplayJson(seed, count); }},
      {"meta", testsupport::MetaReplayJson},
  };
  return windows;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || !Windows().contains(argv[1])) {
    std::fputs("brug: vimra_replay <vindue> <frø> <antal handlinger>\n", stderr);
    return 2;
  }
  const auto seed = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
  const auto count = static_cast<std::size_t>(std::strtoul(argv[3], nullptr, 10));
  const std::string json = Windows().at(argv[1])(seed, count);
  std::fwrite(json.data(), 1, json.size(), stdout);
  std::fputc('\n', stdout);
  return 0;
}
