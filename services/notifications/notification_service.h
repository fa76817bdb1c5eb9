// The notification service ("notification"): pages ask for desktop notifications through it.
// Its page script replaces the page's web notification interface; its commands are
//   notify                 reads the options, puts the toast in the line of toasts waiting to
//                          be shown and answers null; a full line refuses the call instead. One
//                          delivery thread hands the toasts to the system in the order the
//                          calls were accepted (a failed delivery is dropped unreported);
//   request_permission     answers "granted";
//   is_permission_granted  answers true.
// The other notification command names are not handled, so the dispatcher answers them with its
// not-found text. All three commands run on the worker pool, never on the main thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "services/notifications/toast_queue.h"
#include "shell/service_module.h"

namespace tarnwick::notifications {

// What the commands and deliveries on the worker pool share with the service.
struct NotificationServiceState;

// handle(), page_script(), initialise() and on_exit() run on the main thread (ServiceModule's
// rules); the commands run on the worker pool and the deliveries on the service's own delivery
// thread, and they share only the toast queue.
class NotificationService : public shell::ServiceModule {
 public:
  static constexpr std::string_view kName = "notification";
  // Toasts waiting to be shown, at most: by count, and by memory (ToastQueue::bytes_of()).
  static constexpr std::size_t kMaxQueuedToasts = 10000;
  static constexpr std::size_t kMaxQueuedBytes = 4 * 1024 * 1024;
  // How long the delivery waits after handing a toast over, before the next one.
  static constexpr std::chrono::milliseconds kDeliveryPause{10};

  // How the toasts are bounded and paced; the defaults are the program's.
  struct DeliveryRules {
    ToastQueue::Bound bound{kMaxQueuedToasts, kMaxQueuedBytes};
    std::chrono::milliseconds pause = kDeliveryPause;
  };

  NotificationService();
  explicit NotificationService(DeliveryRules rules);
  // Stops the delivery as on_exit() does and waits for its thread.
  ~NotificationService() override;

  std::string_view name() const override { return kName; }
  bool handle(bridge::CommandCall& call) override;
  // The page script with its placeholder filled; set by initialise().
  std::string page_script() const override { return m_page_script; }
  // Starts the delivery thread.
  Result<void> initialise(shell::AppHandle app) override;
  // The program ends: the toast in hand is finished, those still waiting are not shown, and
  // later notify calls are refused.
  void on_exit() override;

  // Toasts accepted and not yet delivered, the one in hand included. Any thread.
  std::size_t toasts_waiting() const;

 private:
  std::shared_ptr<NotificationServiceState> m_shared;
  std::string m_page_script;
};

// The fully built page script of the service.
Result<std::string> notification_page_script();

// The service as the application registers it.
std::shared_ptr<shell::ServiceModule> create_notification_service();

}  // namespace tarnwick::notifications
