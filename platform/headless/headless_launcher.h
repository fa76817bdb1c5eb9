// The headless backend's launcher: keeps every link it is asked to open.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "shell/platform.h"

namespace tarnwick::headless {

// Any thread; guarded by its own mutex.
class HeadlessLauncher : public shell::Launcher {
 public:
  struct Opened {
    std::string target;
    std::optional<std::string> program;
    friend bool operator==(const Opened&, const Opened&) = default;
  };

  Result<void> open(std::string_view target, std::optional<std::string_view> program) override;

  // ---- for tests ----
  std::vector<Opened> opened() const;
  // Makes every later open() fail with this text (recording nothing); nullopt heals it.
  void set_failure(std::optional<std::string> error_text);

 private:
  mutable std::mutex m_mutex;
  std::vector<Opened> m_opened;
  std::optional<std::string> m_failure;
};

}  // namespace tarnwick::headless
