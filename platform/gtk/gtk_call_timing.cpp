/*
 * Collects durations in one static buffer and prints a median each time it fills; record_call_time
 * does not check the switch itself.
 */
#include "platform/gtk/gtk_call_timing.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace tarnwick::gtk {
namespace {

constexpr std::size_t kCallsPerLine = 100;

}  // namespace

bool call_timing_enabled() {
  static const bool enabled = std::getenv("TARNWICK_CALL_TIMING") != nullptr;
  return enabled;
}

void record_call_time(std::int64_t microseconds) {
  static std::vector<std::int64_t> times;
  times.push_back(microseconds);
  if (times.size() < kCallsPerLine)
    return;
  // For 100 times the index is 50, the 51st smallest, with no averaging; nth_element's reordering
  // is harmless before the clear.
  auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
  std::nth_element(times.begin(), middle, times.end());
  std::fprintf(stderr, "tarnwick call timing: program median %lld us\n",
               static_cast<long long>(*middle));
  std::fflush(stderr);
  times.clear();
}

}  // namespace tarnwick::gtk
