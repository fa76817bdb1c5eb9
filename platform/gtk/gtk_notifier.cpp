#include "platform/gtk/gtk_notifier.h"

#include <libnotify/notify.h>

#include <mutex>

#include "platform/gtk/gtk_runtime_folder.h"
#include "platform/gtk/toast_translation.h"

namespace tarnwick::gtk {
namespace {

bool ensure_libnotify() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once,
                 [] { ready = notify_init(std::string(kDesktopNotificationAppName).c_str()); });
  return ready;
}

}  // namespace

Result<void> GtkNotifier::show(const shell::ToastRequest& toast) {
  // A document Windows would refuse shows nothing here either.
  const std::optional<DesktopNotification> shown_as = translate_toast(toast);
  if (!shown_as)
    return fail("the toast document is not well-formed XML");

  // libnotify keeps process-wide state and does not promise to be safe on several threads at
  // once: one notification at a time.
  static std::mutex one_at_a_time;
  std::lock_guard lock(one_at_a_time);
  if (!ensure_libnotify())
    return fail("cannot reach the notification service");
  const std::optional<std::string> icon = m_folder.product_icon_path();
  NotifyNotification* notification = notify_notification_new(
      shown_as->summary.c_str(), shown_as->body.empty() ? nullptr : shown_as->body.c_str(),
      icon ? icon->c_str() : nullptr);
  if (shown_as->desktop_entry) {
    notify_notification_set_hint_string(notification, "desktop-entry",
                                        shown_as->desktop_entry->c_str());
  }
  if (shown_as->suppress_sound) {
    notify_notification_set_hint(notification, "suppress-sound", g_variant_new_boolean(TRUE));
  }
  if (shown_as->sound_name) {
    notify_notification_set_hint_string(notification, "sound-name", shown_as->sound_name->c_str());
  }
  GError* error = nullptr;
  const gboolean shown = notify_notification_show(notification, &error);
  g_object_unref(notification);
  if (!shown) {
    std::string text = error != nullptr ? error->message : "the notification was not shown";
    if (error != nullptr)
      g_error_free(error);
    return fail(std::move(text));
  }
  return success();
}

}  // namespace tarnwick::gtk
