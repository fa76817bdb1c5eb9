#include "platform/headless/headless_notifier.h"

namespace tarnwick::headless {

Result<void> HeadlessNotifier::show(const shell::ToastRequest& toast) {
  std::unique_lock lock(m_mutex);
  if (m_holding) {
    ++m_held;
    m_released.wait(lock, [this] { return !m_holding; });
    --m_held;
  }
  if (m_failure)
    return fail(*m_failure);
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

void HeadlessNotifier::hold() {
  std::lock_guard lock(m_mutex);
  m_holding = true;
}

void HeadlessNotifier::release() {
  std::lock_guard lock(m_mutex);
  m_holding = false;
  m_released.notify_all();
}

std::size_t HeadlessNotifier::held() const {
  std::lock_guard lock(m_mutex);
  return m_held;
}

}  // namespace tarnwick::headless
