// The reports that the stand-in's test pages post, kept in arrival order so that end-to-end tests
// can read what happened inside the program's windows. Any thread may call it; one mutex guards it.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace tarnwick::standin {

class ReportLog {
 public:
  static constexpr std::size_t kDefaultCapacity = 10000;

  explicit ReportLog(std::size_t capacity = kDefaultCapacity);

  // Appends one report, dropping the oldest when the log is full; returns the number now held.
  std::size_t append(nlohmann::json report);
  // The reports as a JSON array, oldest first. With a kind, only the object reports whose member
  // "kind" is that text.
  nlohmann::json list(std::optional<std::string_view> kind = std::nullopt) const;
  void clear();

 private:
  const std::size_t m_capacity;
  mutable std::mutex m_mutex;
  std::deque<nlohmann::json> m_reports;
};

}  // namespace tarnwick::standin
