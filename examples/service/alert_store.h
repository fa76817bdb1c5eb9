// The alert levels that users set in the stand-in's page, kept by the server as the real service
// keeps them, so that a reload (or the program's offline page coming back) shows them again. One
// alert per stock code: the side it watches ("above" or "below") and the level. Held in memory,
// and, when the store has a file, written to it after every change (atomically: a new file
// renamed over the old) and read back at start. Any thread; one mutex guards it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/result.h"

namespace tarnwick::standin {

struct Alert {
  std::string side;  // "above" or "below"
  double level = 0;
  friend bool operator==(const Alert&, const Alert&) = default;
};

class AlertStore {
 public:
  static constexpr std::size_t kMaxAlerts = 500;

  // A store in memory only.
  AlertStore() = default;
  // A store kept in `file`. Reads what the file holds; a file that cannot be read as alerts is
  // moved aside to "<file>.bad" (nothing lost) and the store starts empty: the returned text
  // says so. A missing file is an empty store.
  static std::pair<std::unique_ptr<AlertStore>, std::optional<std::string>> open(
      std::filesystem::path file);

  // Sets the alert of `code` from a JSON body {"side": "above"|"below", "level": number > 0}.
  // Fails, changing nothing, on a bad code or body, when the store is full, or when the file
  // cannot be written.
  Result<Alert> set(std::string_view code, const nlohmann::json& body);
  // Removes the alert of `code`; true when there was one.
  Result<bool> remove(std::string_view code);
  // Every alert as {"<code>": {"side": ..., "level": ...}}.
  nlohmann::json to_json() const;

 private:
  Result<void> save_locked() const;

  mutable std::mutex m_mutex;
  std::map<std::string, Alert, std::less<>> m_alerts;
  std::optional<std::filesystem::path> m_file;
};

// Whether `code` can name a stock: 1 to 12 ASCII letters and digits.
bool is_stock_code(std::string_view code);
// The alert in a JSON body, or why it is not one.
Result<Alert> alert_from_json(const nlohmann::json& body);

}  // namespace tarnwick::standin
