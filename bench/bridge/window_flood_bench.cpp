// Window queries must not hold the command workers hostage. Measures the latency of
// plugin:notification|is_permission_granted (a command that runs on a worker), request to
// reply, in three interleaved series:
// - idle: nothing else going on;
// - flooded: right after the page has sent 2000 plugin:window|is_visible calls without waiting
//   for them;
// - busy: right after the main thread has been kept busy, with no calls, for as long as the
//   flood before it took to send.
// The busy series is there because a worker that slept through a long stretch of main-thread
// work wakes more slowly (the processor it waits on has gone idle; on a virtual machine this
// alone costs several times the idle latency), which has nothing to do with what the calls hold.
// The flood's own effect is flooded against busy; flooded against idle is printed beside it.
// The target is a ratio of at most 1.5. Not a test: the exit code only tells whether
// everything was measured.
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

struct FloodSample {
  double latency_us = 0;
  Clock::duration sending_time{};
};

// The probe's latency right after a flood of window queries, and how long sending the flood
// took; waits for the whole flood after.
Result<FloodSample> probe_after_flood(BenchApplication& bench) {
  int flood_replies = 0;
  int flood_failures = 0;
  const bridge::EndpointRequest query = bench.page_request(kFlood);
  const auto start = Clock::now();
  for (int i = 0; i < kFloodCalls; ++i) {
    bench.send_without_waiting(query, [&](bridge::EndpointResponse reply) {
      ++flood_replies;
      if (!is_ok_reply(reply))
        ++flood_failures;
    });
  }
  const auto sending_time = Clock::now() - start;
  auto latency = probe_once(bench);
  auto drained = bench.run_until([&] { return flood_replies == kFloodCalls; });
  if (!drained)
    return drained.take_error();
  if (flood_failures > 0)
    return fail("a window query was not answered ok");
  if (!latency)
    return latency.take_error();
  return FloodSample{*latency, sending_time};
}

// The probe's latency right after the main thread has worked for `busy_time` without calls.
Result<double> probe_after_busy(BenchApplication& bench, Clock::duration busy_time) {
  const auto until = Clock::now() + busy_time;
  volatile unsigned spins = 0;
  while (Clock::now() < until)
    spins = spins + 1;
  return probe_once(bench);
}

int run() {
  auto bench = BenchApplication::create();
  if (!bench) {
    std::fprintf(stderr, "window flood bench: %s\n", bench.error().c_str());
    return 1;
  }
  std::vector<double> idle;
  std::vector<double> flooded;
  std::vector<double> busy;
  std::vector<double> sending_ms;
  for (int i = 0; i < kSamples; ++i) {
    // Interleaved, so that a change of machine load touches every series alike.
    auto quiet = probe_once(**bench);
    if (!quiet) {
      std::fprintf(stderr, "window flood bench: %s\n", quiet.error().c_str());
      return 1;
    }
    auto flood = probe_after_flood(**bench);
    if (!flood) {
      std::fprintf(stderr, "window flood bench: %s\n", flood.error().c_str());
      return 1;
    }
    auto worked = probe_after_busy(**bench, flood->sending_time);
    if (!worked) {
      std::fprintf(stderr, "window flood bench: %s\n", worked.error().c_str());
      return 1;
    }
    idle.push_back(*quiet);
    flooded.push_back(flood->latency_us);
    busy.push_back(*worked);
    sending_ms.push_back(std::chrono::duration<double, std::milli>(flood->sending_time).count());
  }
  const double idle_median = median(idle);
  const double flooded_median = median(flooded);
  const double busy_median = median(busy);
  const double ratio = flooded_median / busy_median;
  std::printf("window flood: %s latency, median of %d samples\n", std::string(kProbe).c_str(),
              kSamples);
  std::printf("  idle                                          %10.1f us\n", idle_median);
  std::printf("  after the main thread worked %6.1f ms, no calls (baseline) %10.1f us\n",
              median(sending_ms), busy_median);
  std::printf("  after %d %s calls not waited for   %10.1f us\n", kFloodCalls,
              std::string(kFlood).c_str(), flooded_median);
  std::printf("  flooded / idle %.2f (the worker's wake-up included)\n",
              flooded_median / idle_median);
  std::printf("  flooded / baseline %.2f, target at most %.1f: %s\n", ratio, kTargetRatio,
              ratio <= kTargetRatio ? "ok" : "FAIL");
  return 0;
}

}  // namespace
}  // namespace tarnwick::bench

int main() {
  return tarnwick::bench::run();
}
