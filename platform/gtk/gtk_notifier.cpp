#include "platform/gtk/gtk_notifier.h"

#include <libnotify/notify.h>

#include <mutex>

#include "platform/gtk/gtk_runtime_folder.h"

namespace tarnwick::gtk {
namespace {

constexpr char kApplicationName[] = "Tarnwick";

bool ensure_libnotify() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] { ready = notify_init(kApplicationName); });
  return ready;
}

}  // namespace

Result<void> GtkNotifier::show(const shell::ToastRequest& toast) {
  if (!ensure_libnotify()) return fail("cannot reach the notification service");
  const std::optional<std::string> icon = m_folder.product_icon_path();
  NotifyNotification* notification = notify_notification_new(
      toast.title.c_str(), toast.body.empty() ? nullptr : toast.body.c_str(),
      icon ? icon->c_str() : nullptr);
  if (!toast.app_id.empty()) {
    notify_notification_set_hint_string(notification, "desktop-entry", toast.app_id.c_str());
  }
  if (toast.silent) {
    notify_notification_set_hint(notification, "suppress-sound", g_variant_new_boolean(TRUE));
  } else if (toast.sound) {
    notify_notification_set_hint_string(notification, "sound-name", toast.sound->c_str());
  }
  GError* error = nullptr;
  const gboolean shown = notify_notification_show(notification, &error);
  g_object_unref(notification);
  if (!shown) {
    std::string text = error != nullptr ? error->message : "the notification was not shown";
    if (error != nullptr) g_error_free(error);
    return fail(std::move(text));
  }
  return success();
}

}  // namespace tarnwick::gtk
