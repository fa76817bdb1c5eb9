// A bounded, locked list of posted reports.
#include "examples/service/report_log.h"

#include <algorithm>
#include <utility>

namespace tarnwick::standin {

// At least 1, because with a capacity of 0 the first append() would find the list "full" at size 0
// and pop from an empty list.
ReportLog::ReportLog(std::size_t capacity) : m_capacity(std::max<std::size_t>(capacity, 1)) {}

// Drops the oldest report when full and returns the count now held: with a capacity of 2, three
// calls return 1, 2 and 2.
std::size_t ReportLog::append(nlohmann::json report) {
  std::lock_guard lock(m_mutex);
  if (m_reports.size() == m_capacity) {
    m_reports.pop_front();
  }
  m_reports.push_back(std::move(report));
  return m_reports.size();
}

nlohmann::json ReportLog::list(std::optional<std::string_view> kind) const {
  nlohmann::json reports = nlohmann::json::array();
  std::lock_guard lock(m_mutex);
  for (const nlohmann::json& report : m_reports) {
    if (kind) {
      if (!report.is_object()) {
        continue;
      }
      const auto member = report.find("kind");
      // is_string() guards get_ref(), which throws on other types; such reports are skipped when
      // filtering but listed when no kind is given.
      if (member == report.end() || !member->is_string() ||
          member->get_ref<const std::string&>() != *kind) {
        continue;
      }
    }
    reports.push_back(report);
  }
  return reports;
}

void ReportLog::clear() {
  std::lock_guard lock(m_mutex);
  m_reports.clear();
}

}  // namespace tarnwick::standin
