// The notification service ("notification"): pages ask for desktop notifications through it.
// Its page script replaces the page's web notification interface; its commands are
//   notify                 reads the options, answers null at once and shows the toast in the
//                          background (a failed delivery is dropped unreported);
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

#include "services/notifications/delivery_limit.h"
#include "shell/service_module.h"

namespace tarnwick::notifications {

// What the commands and deliveries on the worker pool share with the service.
struct NotificationServiceState;

// handle(), page_script() and initialise() run on the main thread (ServiceModule's rules); the
// commands and the deliveries run on the worker pool and share only the delivery limit.
class NotificationService : public shell::ServiceModule {
 public:
  static constexpr std::string_view kName = "notification";
  // Deliveries started and not yet finished, at most; further toasts are dropped.
  static constexpr std::size_t kMaxPendingDeliveries = 64;
  // Threads that deliver toasts, apart from the command workers.
  static constexpr std::size_t kDeliveryThreads = 2;
  // How long a delivery keeps its thread after handing the toast over.
  static constexpr std::chrono::milliseconds kDeliveryPause{10};

  NotificationService();
  ~NotificationService() override;

  std::string_view name() const override { return kName; }
  bool handle(bridge::CommandCall& call) override;
  // The page script with its placeholder filled; set by initialise().
  std::string page_script() const override { return m_page_script; }
  Result<void> initialise(shell::AppHandle app) override;

  // The cap on deliveries, with its count of dropped toasts. Any thread.
  const DeliveryLimit& deliveries() const;

 private:
  std::shared_ptr<NotificationServiceState> m_shared;
  std::string m_page_script;
};

// The fully built page script of the service.
Result<std::string> notification_page_script();

// The service as the application registers it.
std::shared_ptr<shell::ServiceModule> create_notification_service();

}  // namespace tarnwick::notifications
