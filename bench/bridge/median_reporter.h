// A console reporter that also keeps the median times per iteration of every benchmark, so that
// the run can end with ratios against its baseline and a verdict on a target.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::bench {

// Used by the thread that runs the benchmarks, which is the only one that reports.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  // Plain text, no colours: the figures usually end up in a log.
  MedianReporter() : benchmark::ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override;

  struct Median {
    double real_ns = 0;  // wall-clock time
    double cpu_ns = 0;   // time the benchmark's thread was on a processor
  };
  // The median times per iteration of the benchmark with this function name; nothing when it
  // did not run or failed.
  std::optional<Median> median(const std::string& name) const;

 private:
  std::map<std::string, Median> m_medians;
};

}  // namespace tarnwick::bench
