// Window queries must not hold the command workers hostage. Measures the latency of
// plugin:notification|is_permission_granted (a command that runs on a worker), request to
// reply, once with nothing else going on and once right after the page has sent 2000
// plugin:window|is_visible calls without waiting for them. Prints both medians and their ratio;
// the target is a ratio of at most 1.5. Not a test: the exit code only tells whether everything
// was measured.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bridge/bench_application.h"

namespace tarnwick::bench {
namespace {

constexpr int kSamples = 101;
constexpr int kFloodCalls = 2000;
constexpr double kTargetRatio = 1.5;
constexpr std::string_view kProbe = "plugin:notification|is_permission_granted";
constexpr std::string_view kFlood = "plugin:window|is_visible";

using Clock = std::chrono::steady_clock;

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Microseconds from sending the probe to its reply; fails when it was not answered ok.
Result<double> probe_once(BenchApplication& bench) {
  bool answered = false;
  bool ok = false;
  const auto start = Clock::now();
  bench.send_without_waiting(bench.page_request(kProbe), [&](bridge::EndpointResponse reply) {
    answered = true;
    ok = is_ok_reply(reply);
  });
  auto ran = bench.run_until([&] { return answered; });
  const auto end = Clock::now();
  if (!ran)
    return ran.take_error();
  if (!ok)
    return fail("the permission query was not answered ok");
  return std::chrono::duration<double, std::micro>(end - start).count();
}

// The probe's latency right after a flood of window queries; waits for the whole flood after.
Result<double> probe_after_flood(BenchApplication& bench) {
  int flood_replies = 0;
  int flood_failures = 0;
  const bridge::EndpointRequest query = bench.page_request(kFlood);
  for (int i = 0; i < kFloodCalls; ++i) {
    bench.send_without_waiting(query, [&](bridge::EndpointResponse reply) {
      ++flood_replies;
      if (!is_ok_reply(reply))
        ++flood_failures;
    });
  }
  auto latency = probe_once(bench);
  auto drained = bench.run_until([&] { return flood_replies == kFloodCalls; });
  if (!drained)
    return drained.take_error();
  if (flood_failures > 0)
    return fail("a window query was not answered ok");
  return latency;
}

int run() {
  auto bench = BenchApplication::create();
  if (!bench) {
    std::fprintf(stderr, "window flood bench: %s\n", bench.error().c_str());
    return 1;
  }
  std::vector<double> idle;
  std::vector<double> flooded;
  for (int i = 0; i < kSamples; ++i) {
    // Interleaved, so that a change of machine load touches both series alike.
    auto quiet = probe_once(**bench);
    auto busy = probe_after_flood(**bench);
    if (!quiet || !busy) {
      std::fprintf(stderr, "window flood bench: %s\n",
                   (!quiet ? quiet.error() : busy.error()).c_str());
      return 1;
    }
    idle.push_back(*quiet);
    flooded.push_back(*busy);
  }
  const double idle_median = median(idle);
  const double flooded_median = median(flooded);
  const double ratio = flooded_median / idle_median;
  std::printf("window flood: %s latency, median of %d samples\n", std::string(kProbe).c_str(),
              kSamples);
  std::printf("  idle (baseline)                              %10.1f us\n", idle_median);
  std::printf("  after %d %s calls not waited for  %10.1f us\n", kFloodCalls,
              std::string(kFlood).c_str(), flooded_median);
  std::printf("  ratio %.2f, target at most %.1f: %s\n", ratio, kTargetRatio,
              ratio <= kTargetRatio ? "ok" : "FAIL");
  return 0;
}

}  // namespace
}  // namespace tarnwick::bench

int main() {
  return tarnwick::bench::run();
}
