#include "bench/bridge/median_reporter.h"

namespace tarnwick::bench {

void MedianReporter::ReportRuns(const std::vector<Run>& runs) {
  benchmark::ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    if (run.error_occurred || run.run_type != Run::RT_Aggregate || run.aggregate_name != "median")
      continue;
    // Adjusted times are in the run's unit; the multiplier turns seconds into that unit.
    const double to_ns = 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
    m_medians[run.run_name.function_name] =
        Median{run.GetAdjustedRealTime() * to_ns, run.GetAdjustedCPUTime() * to_ns};
  }
}

std::optional<MedianReporter::Median> MedianReporter::median(const std::string& name) const {
  auto found = m_medians.find(name);
  if (found == m_medians.end())
    return std::nullopt;
  return found->second;
}

}  // namespace tarnwick::bench
