#include "services/notifications/notification_service.h"

#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "bridge/arguments.h"
#include "bridge/script_template.h"
#include "config/application_context.h"
#include "services/notifications/notification_options.h"
#include "services/notifications/toast_app_id.h"
#include "services/notifications/toast_document.h"
#include "shell/worker_pool.h"
#include "tarnwick/embedded_scripts.h"

namespace tarnwick::notifications {
namespace {

constexpr std::string_view kNotify = "notify";
constexpr std::string_view kRequestPermission = "request_permission";
constexpr std::string_view kIsPermissionGranted = "is_permission_granted";
constexpr std::string_view kGranted = "granted";
constexpr std::string_view kShuttingDown = "the application is shutting down";

// What a notify call hands to its delivery: the toast as the page asked for it.
struct ToastDescription {
  std::optional<std::string> app_id;  // none: the toast layer's fallback id
  std::optional<std::string> title;
  std::optional<std::string> body;
  std::optional<std::string> sound;
};

}  // namespace

struct NotificationServiceState {
  shell::AppHandle app;
  DeliveryLimit limit{NotificationService::kMaxPendingDeliveries};
  // Deliveries run here, not on the command workers: a burst of toasts, each holding its thread
  // for the platform call and the pause, must not keep later page calls waiting.
  shell::WorkerPool deliveries{NotificationService::kDeliveryThreads};
  // The toast application id, found from the executable's path by the first notify call that
  // could read the path: it does not change while the program runs.
  std::mutex app_id_mutex;
  std::optional<std::optional<std::string>> app_id;
};

namespace {

using Shared = NotificationServiceState;

// A place taken in the delivery limit, given back when the delivery task ends or is dropped
// unrun.
class DeliveryPlace {
 public:
  explicit DeliveryPlace(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}
  ~DeliveryPlace() { m_shared->limit.release(); }
  DeliveryPlace(const DeliveryPlace&) = delete;
  DeliveryPlace& operator=(const DeliveryPlace&) = delete;

 private:
  std::shared_ptr<Shared> m_shared;
};

// Builds the toast document and hands the toast to the platform; on a worker. A failure of
// the platform is dropped: the page has its answer already.
void deliver(const shell::AppHandle& app, const ToastDescription& description) {
  const ToastContent content{description.title, description.body,
                             classify_toast_sound(description.sound)};
  const int os_major = os_major_version(app.system_info().os_version());
  shell::ToastRequest request;
  request.app_id = effective_toast_app_id(description.app_id);
  request.document = build_toast_document(content, os_major);
  request.title = description.title.value_or("");
  request.body = description.body.value_or("");
  request.silent = content.sound.kind == ToastSound::Kind::kSilent;
  if (!request.silent)
    request.sound = content.sound.name;
  (void)app.notifier().show(request);
  std::this_thread::sleep_for(NotificationService::kDeliveryPause);
}

// Starts one delivery on the delivery threads, unless the limit is reached.
void start_delivery(const std::shared_ptr<Shared>& shared, ToastDescription description) {
  if (!shared->limit.try_acquire())
    return;
  auto place = std::make_shared<DeliveryPlace>(shared);
  shared->deliveries.post([shared, place, description = std::move(description)] {
    deliver(shared->app, description);
    (void)place;  // held until the delivery ends
  });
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

// The notify command; on a worker. The page has its answer before the delivery starts.
void notify(const std::shared_ptr<Shared>& shared, bridge::CommandCall& call) {
  auto options = bridge::read_arg<NotificationOptions>(call, "options", read_notification_options);
  if (!options) {
    call.responder.reject(options.error());
    return;
  }
  auto app_id = find_toast_app_id(*shared);
  if (!app_id) {
    call.responder.reject(app_id.error());
    return;
  }
  const config::Identity& identity = shared->app.context().configuration().identity;
  ToastDescription description;
  description.app_id = std::move(app_id).value();
  description.title = options->title;
  if (!description.title && !identity.product_name.empty()) {
    description.title = identity.product_name;
  }
  description.body = std::move(options->body);
  description.sound = std::move(options->sound);
  call.responder.resolve(nullptr);
  start_delivery(shared, std::move(description));
}

}  // namespace

Result<std::string> notification_page_script() {
  bridge::ScriptTemplateValues values;
  // The page side behaves as on the Windows desktop on every backend: the permission probe
  // answers from the page's own state and never calls the host.
  values.json["windows"] = true;
  return bridge::fill_script_template(embedded::services_notifications_notification_js, values);
}

NotificationService::NotificationService()
    : m_shared(std::make_shared<NotificationServiceState>()) {}

NotificationService::~NotificationService() {
  // Joined here, on the thread that ends the program, never by the last delivery task.
  m_shared->deliveries.join();
}

Result<void> NotificationService::initialise(shell::AppHandle app) {
  auto script = notification_page_script();
  if (!script)
    return fail("notification page script: " + script.error());
  m_page_script = std::move(script).value();
  m_shared->app = app;
  return success();
}

const DeliveryLimit& NotificationService::deliveries() const {
  return m_shared->limit;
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
  auto owned = std::make_shared<bridge::CommandCall>(std::move(call));
  const bool started = m_shared->app.workers().post([shared = m_shared, owned] {
    if (owned->command == kNotify) {
      notify(shared, *owned);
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
