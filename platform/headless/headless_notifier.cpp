/*
 * Stores a copy of each accepted toast under the mutex, for shown() to return as a snapshot.
 */
#include "platform/headless/headless_notifier.h"

namespace tarnwick::headless {

Result<void> HeadlessNotifier::show(const shell::ToastRequest& toast) {
  std::lock_guard lock(m_mutex);
  // Returns before the toast is stored, so refused toasts do not appear in shown().
  if (m_failure) return fail(*m_failure);
  m_shown.push_back(toast);
  return success();
}

std::vector<shell::ToastRequest> HeadlessNotifier::shown() const {
  std::lock_guard lock(m_mutex);
  return m_shown;
}

void HeadlessNotifier::set_failure(std::optional<std::string> error_text) {
  std::lock_guard lock(m_mutex);
  m_failure = std::move(error_text);
}

}  // namespace tarnwick::headless
