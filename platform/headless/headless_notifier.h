// The headless backend's notifier: keeps every toast it is asked to show.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "shell/platform.h"

namespace tarnwick::headless {

// Any thread; guarded by its own mutex.
class HeadlessNotifier : public shell::Notifier {
 public:
  Result<void> show(const shell::ToastRequest& toast) override;

  // ---- for tests ----
  std::vector<shell::ToastRequest> shown() const;
  // Makes every later show() fail with this text (recording nothing); nullopt heals it.
  void set_failure(std::optional<std::string> error_text);
  // While held, show() waits before recording, as a busy notification server keeps its caller
  // waiting; release() lets the waiting and later calls through.
  void hold();
  void release();
  // How many show() calls wait in the hold now.
  std::size_t held() const;

 private:
  mutable std::mutex m_mutex;
  std::condition_variable m_released;
  bool m_holding = false;
  std::size_t m_held = 0;
  std::vector<shell::ToastRequest> m_shown;
  std::optional<std::string> m_failure;
};

}  // namespace tarnwick::headless
