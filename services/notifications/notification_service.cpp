#include "services/notifications/notification_service.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "bridge/arguments.h"
#include "bridge/script_template.h"
#include "config/application_context.h"
#include "services/notifications/notification_options.h"
#include "services/notifications/toast_app_id.h"
#include "services/notifications/toast_description.h"
#include "services/notifications/toast_document.h"
#include "shell/worker_pool.h"
#include "tarnwick/embedded_scripts.h"

namespace tarnwick::notifications {
namespace {

constexpr std::string_view kNotify = "notify";
constexpr std::string_view kRequestPermission = "request_permission";
constexpr std::string_view kIsPermissionGranted = "is_permission_granted";
constexpr std::string_view kGranted = "granted";
constexpr std::string_view kShuttingDown = ToastQueue::kClosedText;

}  // namespace

struct NotificationServiceState {
  explicit NotificationServiceState(NotificationService::DeliveryRules rules)
      : queue(rules.bound), pause(rules.pause) {}

  shell::AppHandle app;
  ToastQueue queue;
  const std::chrono::milliseconds pause;
  // The platform's notifier and system facts, which outlive the service; the delivery thread
  // touches nothing of the application itself.
  shell::Notifier* notifier = nullptr;
  shell::SystemInfo* system_info = nullptr;
  // Takes the toasts from the queue one at a time: one thread keeps them in the queue's order.
  std::thread delivery;
  // The toast application id, found from the executable's path by the first notify call that
  // could read the path: it does not change while the program runs.
  std::mutex app_id_mutex;
  std::optional<std::optional<std::string>> app_id;
};

namespace {

using Shared = NotificationServiceState;

// A call's place in the toast queue: given up when the call ends without filling it (a
// rejection, or the task dropped unrun).
class QueuePlace {
 public:
  QueuePlace(std::shared_ptr<Shared> shared, ToastQueue::Ticket ticket)
      : m_shared(std::move(shared)), m_ticket(ticket) {}
  ~QueuePlace() {
    if (!m_filled)
      m_shared->queue.cancel(m_ticket);
  }
  QueuePlace(const QueuePlace&) = delete;
  QueuePlace& operator=(const QueuePlace&) = delete;

  Result<void> fill(ToastDescription toast) {
    m_filled = true;  // filled, or given up by the queue itself
    return m_shared->queue.fill(m_ticket, std::move(toast));
  }

 private:
  std::shared_ptr<Shared> m_shared;
  ToastQueue::Ticket m_ticket;
  bool m_filled = false;
};

// Builds the toast document and hands the toast to the platform; on the delivery thread. A
// failure of the platform is dropped: the page has its answer already.
void deliver(const Shared& shared, const ToastDescription& description) {
  const ToastContent content{description.title, description.body,
                             classify_toast_sound(description.sound)};
  const int os_major = os_major_version(shared.system_info->os_version());
  shell::ToastRequest request;
  request.app_id = effective_toast_app_id(description.app_id);
  request.document = build_toast_document(content, os_major);
  request.title = description.title.value_or("");
  request.body = description.body.value_or("");
  request.silent = content.sound.kind == ToastSound::Kind::kSilent;
  if (!request.silent)
    request.sound = content.sound.name;
  (void)shared.notifier->show(request);
}

// The delivery thread: one toast after the other, each followed by the pause, until the queue
// is closed.
void deliver_until_closed(Shared& shared) {
  while (std::optional<ToastDescription> toast = shared.queue.pop()) {
    deliver(shared, *toast);
    std::this_thread::sleep_for(shared.pause);
  }
}

// The toast application id (see Shared::app_id), or why the executable's path is unknown.
Result<std::optional<std::string>> find_toast_app_id(Shared& shared) {
  std::lock_guard lock(shared.app_id_mutex);
  if (!shared.app_id) {
    auto executable = shared.app.system_info().executable_path();
    if (!executable)
      return executable.take_error();
    shared.app_id =
        toast_app_id(*executable, shared.app.context().configuration().identity.identifier);
  }
  return *shared.app_id;
}

// The notify command; on a worker, holding the place its call took when it was accepted. The
// page is answered once the toast is in the queue, or refused when the queue has no room.
void notify(Shared& shared, QueuePlace& place, bridge::CommandCall& call) {
  auto options = bridge::read_arg<NotificationOptions>(call, "options", read_notification_options);
  if (!options) {
    call.responder.reject(options.error());
    return;
  }
  auto app_id = find_toast_app_id(shared);
  if (!app_id) {
    call.responder.reject(app_id.error());
    return;
  }
  const config::Identity& identity = shared.app.context().configuration().identity;
  ToastDescription description;
  description.app_id = std::move(app_id).value();
  description.title = options->title;
  if (!description.title && !identity.product_name.empty()) {
    description.title = identity.product_name;
  }
  description.body = std::move(options->body);
  description.sound = std::move(options->sound);
  auto queued = place.fill(std::move(description));
  if (!queued) {
    call.responder.reject(queued.error());
    return;
  }
  call.responder.resolve(nullptr);
}

}  // namespace

Result<std::string> notification_page_script() {
  bridge::ScriptTemplateValues values;
  // The page side behaves as on the Windows desktop on every backend: the permission probe
  // answers from the page's own state and never calls the host.
  values.json["windows"] = true;
  return bridge::fill_script_template(embedded::services_notifications_notification_js, values);
}

NotificationService::NotificationService() : NotificationService(DeliveryRules{}) {}

NotificationService::NotificationService(DeliveryRules rules)
    : m_shared(std::make_shared<NotificationServiceState>(rules)) {}

NotificationService::~NotificationService() {
  on_exit();
  // Joined here, on the thread that ends the program, never by the delivery thread itself.
  if (m_shared->delivery.joinable())
    m_shared->delivery.join();
}

Result<void> NotificationService::initialise(shell::AppHandle app) {
  auto script = notification_page_script();
  if (!script)
    return fail("notification page script: " + script.error());
  m_page_script = std::move(script).value();
  m_shared->app = app;
  m_shared->notifier = &app.notifier();
  m_shared->system_info = &app.system_info();
  if (!m_shared->delivery.joinable()) {
    m_shared->delivery = std::thread([shared = m_shared.get()] { deliver_until_closed(*shared); });
  }
  return success();
}

void NotificationService::on_exit() {
  m_shared->queue.close();
}

std::size_t NotificationService::toasts_waiting() const {
  return m_shared->queue.unfinished();
}

bool NotificationService::handle(bridge::CommandCall& call) {
  const std::string_view command = call.command;
  if (command != kNotify && command != kRequestPermission && command != kIsPermissionGranted) {
    return false;
  }
  if (!m_shared->app.valid()) {
    call.responder.reject("the notification service is not initialised");
    return true;
  }
  // A toast's turn is taken here, on the main thread, in the order the calls arrive; the
  // workers that read the calls may finish in any order.
  std::shared_ptr<QueuePlace> place;
  if (command == kNotify) {
    auto ticket = m_shared->queue.reserve();
    if (!ticket) {
      call.responder.reject(ticket.error());
      return true;
    }
    place = std::make_shared<QueuePlace>(m_shared, *ticket);
  }
  auto owned = std::make_shared<bridge::CommandCall>(std::move(call));
  const bool started = m_shared->app.workers().post([shared = m_shared, place, owned] {
    if (place) {
      notify(*shared, *place, *owned);
    } else if (owned->command == kRequestPermission) {
      owned->responder.resolve(std::string(kGranted));
    } else {
      owned->responder.resolve(true);
    }
  });
  if (!started)
    owned->responder.reject(std::string(kShuttingDown));
  return true;
}

std::shared_ptr<shell::ServiceModule> create_notification_service() {
  return std::make_shared<NotificationService>();
}

}  // namespace tarnwick::notifications
