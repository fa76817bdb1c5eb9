#include "shell/page_recovery.h"

#include "shell/offline_page.h"

namespace tarnwick::shell {

PageRecovery::Decision PageRecovery::on_process_gone(ProcessGoneReason reason,
                                                     Clock::time_point now) {
  const bool settled =
      m_losses_in_a_row == 0 ||
      now - m_last_loss >= kSettledAfter + std::chrono::seconds(m_last_delay_seconds);
  m_losses_in_a_row = settled ? 1 : m_losses_in_a_row + 1;
  m_last_loss = now;
  m_last_delay_seconds = 0;
  const bool engine_gone = reason == ProcessGoneReason::kEngineGone;
  if (m_losses_in_a_row <= kImmediateReloads)
    return {engine_gone ? Action::kRecreateWebView : Action::kReload, 0};
  m_last_delay_seconds = offline_retry_delay_seconds(m_losses_in_a_row - kImmediateReloads);
  return {engine_gone ? Action::kRecreateWebView : Action::kShowOfflinePage, m_last_delay_seconds};
}

}  // namespace tarnwick::shell
