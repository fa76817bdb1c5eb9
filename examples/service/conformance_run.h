// The bookkeeping of a conformance run: the conformance pages (site/conformance/) and the run's
// driver post the run's plan (the names of its cases), a verdict per case, timing figures and
// requests for the driver (press keys, close a window, look for a toast); this keeps them, says
// what to print for each, and when the run is over and how it went. Any thread may call it; one
// mutex guards it.
#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tarnwick::standin {

class ConformanceRun {
 public:
  struct Verdict {
    bool passed = false;
    std::string detail;
  };

  // Takes one report as the pages post it ({kind, data, ...}). Kinds read here:
  //   conformance-plan    data {cases: [name, ...]}: names the run waits for (added to earlier
  //   ones) conformance-case    data {name, ok, detail}: a verdict; a later one for the same name
  //   is
  //                       ignored, so a page loaded again cannot turn a failure into a pass
  //   conformance-figure  data {name, ms}: a timing figure, printed at the end
  //   conformance-action  data {action, ...}: a request for the run's driver
  // Returns the lines to print now: one per verdict, and one saying why a report of these kinds
  // was not understood (such a report counts as a failed case, so that nothing is lost
  // silently). Reports of other kinds give no line.
  std::vector<std::string> take(const nlohmann::json& report);

  // A plan has arrived and every case it names has a verdict.
  bool finished() const;
  // Every verdict passed, at least one case was planned, and no planned case lacks a verdict.
  bool passed() const;
  // What the run ends with: the figures, a failure line for each planned case without a verdict
  // (counted as failed), and last "N passed, N failed".
  std::vector<std::string> closing_lines() const;

  // {"plan": [...], "verdicts": {name: {ok, detail}}, "actions": [...]}: what a page loaded again
  // mid-run, or the driver, reads to know where the run stands. Each action carries its "id",
  // its place in the list from 0.
  nlohmann::json state() const;

 private:
  void add_verdict_locked(const std::string& name, bool passed, std::string detail,
                          std::vector<std::string>& lines);

  mutable std::mutex m_mutex;
  std::vector<std::string> m_plan;  // in the order first named
  std::map<std::string, Verdict> m_verdicts;
  std::vector<std::string> m_verdict_order;
  std::vector<std::pair<std::string, double>> m_figures;
  nlohmann::json m_actions = nlohmann::json::array();
  std::size_t m_malformed = 0;
};

}  // namespace tarnwick::standin
