// Verdicts, figures and driver requests of a conformance run.
#include "examples/service/conformance_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tarnwick::standin {
namespace {

std::string compact(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A figure as a short decimal: "0.42", "12.3", "1520".
std::string format_ms(double ms) {
  char text[32];
  if (ms < 10) {
    std::snprintf(text, sizeof text, "%.2f", ms);
  } else if (ms < 100) {
    std::snprintf(text, sizeof text, "%.1f", ms);
  } else {
    std::snprintf(text, sizeof text, "%.0f", ms);
  }
  return text;
}

}  // namespace

void ConformanceRun::add_verdict_locked(const std::string& name, bool passed, std::string detail,
                                        std::vector<std::string>& lines) {
  if (m_verdicts.contains(name)) {
    return;
  }
  lines.push_back((passed ? "PASS " : "FAIL ") + name + (detail.empty() ? "" : ": " + detail));
  m_verdicts.emplace(name, Verdict{passed, std::move(detail)});
  m_verdict_order.push_back(name);
}

std::vector<std::string> ConformanceRun::take(const nlohmann::json& report) {
  std::vector<std::string> lines;
  if (!report.is_object() || !report.contains("kind") || !report["kind"].is_string()) {
    return lines;
  }
  const std::string& kind = report["kind"].get_ref<const std::string&>();
  if (!kind.starts_with("conformance-")) {
    return lines;
  }
  const nlohmann::json data = report.value("data", nlohmann::json());
  std::lock_guard lock(m_mutex);
  const auto malformed = [&](const std::string& why) {
    ++m_malformed;
    add_verdict_locked("malformed-report-" + std::to_string(m_malformed), false,
                       why + ": " + compact(report), lines);
  };
  if (kind == "conformance-plan") {
    if (!data.is_object() || !data.contains("cases") || !data["cases"].is_array()) {
      malformed("a plan needs data {cases: [names]}");
      return lines;
    }
    for (const nlohmann::json& name : data["cases"]) {
      if (!name.is_string() || name.get_ref<const std::string&>().empty()) {
        malformed("a planned case name must be a non-empty text");
        continue;
      }
      if (std::find(m_plan.begin(), m_plan.end(), name.get<std::string>()) == m_plan.end()) {
        m_plan.push_back(name.get<std::string>());
      }
    }
  } else if (kind == "conformance-case") {
    if (!data.is_object() || !data.contains("name") || !data["name"].is_string() ||
        data["name"].get_ref<const std::string&>().empty() || !data.contains("ok") ||
        !data["ok"].is_boolean()) {
      malformed("a verdict needs data {name, ok, detail}");
      return lines;
    }
    std::string detail;
    if (data.contains("detail") && !data["detail"].is_null()) {
      detail =
          data["detail"].is_string() ? data["detail"].get<std::string>() : compact(data["detail"]);
    }
    add_verdict_locked(data["name"].get<std::string>(), data["ok"].get<bool>(), std::move(detail),
                       lines);
  } else if (kind == "conformance-figure") {
    if (!data.is_object() || !data.contains("name") || !data["name"].is_string() ||
        !data.contains("ms") || !data["ms"].is_number() ||
        !std::isfinite(data["ms"].get<double>())) {
      malformed("a figure needs data {name, ms}");
      return lines;
    }
    m_figures.emplace_back(data["name"].get<std::string>(), data["ms"].get<double>());
  } else if (kind == "conformance-action") {
    if (!data.is_object() || !data.contains("action") || !data["action"].is_string()) {
      malformed("a driver request needs data {action, ...}");
      return lines;
    }
    nlohmann::json action = data;
    action["id"] = m_actions.size();
    lines.push_back("asks the driver: " + compact(action));
    m_actions.push_back(std::move(action));
  }
  return lines;
}

bool ConformanceRun::finished() const {
  std::lock_guard lock(m_mutex);
  return !m_plan.empty() && std::all_of(m_plan.begin(), m_plan.end(), [this](const auto& name) {
    return m_verdicts.contains(name);
  });
}

bool ConformanceRun::passed() const {
  std::lock_guard lock(m_mutex);
  if (m_plan.empty()) {
    return false;
  }
  for (const std::string& name : m_plan) {
    if (!m_verdicts.contains(name)) {
      return false;
    }
  }
  return std::all_of(m_verdicts.begin(), m_verdicts.end(),
                     [](const auto& entry) { return entry.second.passed; });
}

std::vector<std::string> ConformanceRun::closing_lines() const {
  std::lock_guard lock(m_mutex);
  std::vector<std::string> lines;
  for (const auto& [name, ms] : m_figures) {
    lines.push_back("figure: " + name + ": " + format_ms(ms) + " ms");
  }
  std::size_t passed = 0;
  std::size_t failed = 0;
  for (const auto& [name, verdict] : m_verdicts) {
    (verdict.passed ? passed : failed) += 1;
  }
  if (m_plan.empty()) {
    lines.push_back("FAIL plan: no conformance page reported (did the program load the stand-in?)");
    ++failed;
  }
  for (const std::string& name : m_plan) {
    if (!m_verdicts.contains(name)) {
      lines.push_back("FAIL " + name + ": no verdict arrived before the run ended");
      ++failed;
    }
  }
  lines.push_back(std::to_string(passed) + " passed, " + std::to_string(failed) + " failed");
  return lines;
}

nlohmann::json ConformanceRun::state() const {
  std::lock_guard lock(m_mutex);
  nlohmann::json verdicts = nlohmann::json::object();
  for (const auto& [name, verdict] : m_verdicts) {
    verdicts[name] = {{"ok", verdict.passed}, {"detail", verdict.detail}};
  }
  return {{"plan", m_plan}, {"verdicts", std::move(verdicts)}, {"actions", m_actions}};
}

}  // namespace tarnwick::standin
