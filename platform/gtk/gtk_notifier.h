// Desktop notifications through libnotify (the freedesktop notification service on the session
// bus). The icon is the product icon file when a window has given one.
#pragma once

#include "shell/platform.h"

namespace tarnwick::gtk {

class RuntimeFolder;

// Any thread: every call is a blocking D-Bus exchange of its own, and libnotify is set up once.
class GtkNotifier : public shell::Notifier {
 public:
  explicit GtkNotifier(const RuntimeFolder& folder) : m_folder(folder) {}
  Result<void> show(const shell::ToastRequest& toast) override;

 private:
  const RuntimeFolder& m_folder;
};

}  // namespace tarnwick::gtk
