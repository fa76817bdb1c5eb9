#include "platform/headless/headless_launcher.h"

namespace tarnwick::headless {

Result<void> HeadlessLauncher::open(std::string_view target,
                                    std::optional<std::string_view> program) {
  std::lock_guard lock(m_mutex);
  if (m_failure)
    return fail(*m_failure);
  Opened opened{std::string(target), std::nullopt};
  if (program)
    opened.program = std::string(*program);
  m_opened.push_back(std::move(opened));
  return success();
}

std::vector<HeadlessLauncher::Opened> HeadlessLauncher::opened() const {
  std::lock_guard lock(m_mutex);
  return m_opened;
}

void HeadlessLauncher::set_failure(std::optional<std::string> error_text) {
  std::lock_guard lock(m_mutex);
  m_failure = std::move(error_text);
}

}  // namespace tarnwick::headless
