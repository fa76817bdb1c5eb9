// The gtk backend: GTK 3 windows holding WebKitGTK web views, AppIndicator tray icons,
// libnotify notifications and the GIO launcher, behind the platform seam.
#pragma once

#include <memory>

#include "platform/gtk/gtk_event_loop.h"
#include "platform/gtk/gtk_launcher.h"
#include "platform/gtk/gtk_notifier.h"
#include "platform/gtk/gtk_runtime_folder.h"
#include "platform/gtk/gtk_system_info.h"
#include "platform/gtk/gtk_web_context.h"
#include "shell/platform.h"

namespace tarnwick::gtk {

// Created on the main thread after GTK is set up (see create()); main thread only apart from
// the event loop, notifier, launcher and system info. Outlives everything it created.
class GtkPlatform : public shell::Platform {
 public:
  // Sets up GTK (once per process) and the backend; fails when there is no display.
  static Result<std::unique_ptr<GtkPlatform>> create();
  ~GtkPlatform() override;

  shell::EventLoop& event_loop() override { return m_loop; }
  Result<std::unique_ptr<shell::NativeWindow>> create_window(
      const shell::WindowAttributes& attributes, shell::WindowDelegate& delegate) override;
  Result<std::unique_ptr<shell::NativeWebView>> create_webview(
      shell::NativeWindow& window, const shell::WebViewAttributes& attributes,
      shell::WebViewDelegate& delegate) override;
  Result<std::unique_ptr<shell::NativeTray>> create_tray(const shell::TrayAttributes& attributes,
                                                         shell::TrayDelegate& delegate) override;
  shell::Notifier& notifier() override { return m_notifier; }
  shell::Launcher& launcher() override { return m_launcher; }
  shell::SystemInfo& system_info() override { return m_system_info; }
  // WebKitGTK answers script messages (register_script_message_handler_with_reply).
  bool offers_message_replies() const override { return true; }

 private:
  GtkPlatform();

  GtkEventLoop m_loop;
  RuntimeFolder m_runtime_folder;
  WebContexts m_web_contexts;
  GtkNotifier m_notifier;
  GtkLauncher m_launcher;
  GtkSystemInfo m_system_info;
};

}  // namespace tarnwick::gtk
