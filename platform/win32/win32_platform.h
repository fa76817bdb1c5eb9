// The win32 backend: Win32 windows, the notification-area icon, the Windows shell launcher,
// system facts, toasts, and WebView2 web views (through the loader, one environment shared by
// the windows).
#pragma once

#include <memory>
#include <optional>

#include "platform/win32/support/com_apartment.h"
#include "platform/win32/toast/win32_toast_notifier.h"
#include "platform/win32/webview2/environments.h"
#include "platform/win32/webview2_loader.h"
#include "platform/win32/win32_event_loop.h"
#include "platform/win32/win32_launcher.h"
#include "platform/win32/win32_system_info.h"
#include "shell/platform.h"

namespace tarnwick::win32 {

// Created on the main thread; main thread only apart from the event loop, notifier, launcher
// and system info. Outlives everything it created.
class Win32Platform : public shell::Platform {
 public:
  // Declares per-monitor display scaling (before any window, the event loop's included), sets
  // up COM on the main thread, makes the event loop and loads the WebView2 loader, recording
  // whether a runtime is installed.
  static Result<std::unique_ptr<Win32Platform>> create();
  ~Win32Platform() override;

  shell::EventLoop& event_loop() override { return m_loop; }
  Result<std::unique_ptr<shell::NativeWindow>> create_window(
      const shell::WindowAttributes& attributes, shell::WindowDelegate& delegate) override;
  // Without the loader: its failure. Without an installed runtime: the missing-runtime dialog,
  // then the failure "Could not find the webview runtime, make sure it is installed". Asked
  // before each window, so that the dialog has no empty window behind it.
  Result<void> check_webview_engine() override;
  // Fails as check_webview_engine() does. Otherwise a web view that is not ready yet:
  // WebView2 creates it in the background.
  Result<std::unique_ptr<shell::NativeWebView>> create_webview(
      shell::NativeWindow& window, const shell::WebViewAttributes& attributes,
      shell::WebViewDelegate& delegate) override;
  Result<std::unique_ptr<shell::NativeTray>> create_tray(const shell::TrayAttributes& attributes,
                                                         shell::TrayDelegate& delegate) override;
  shell::Notifier& notifier() override { return m_notifier; }
  shell::Launcher& launcher() override { return m_launcher; }
  shell::SystemInfo& system_info() override { return m_system_info; }
  // WebView2 posts messages without answers: pages use the command endpoint.
  bool offers_message_replies() const override { return false; }

 private:
  Win32Platform() = default;

  // First: the main thread's apartment is left after everything below has gone.
  ApartmentScope m_com{ApartmentKind::kSingleThreaded};
  Win32EventLoop m_loop;
  Win32ToastNotifier m_notifier;
  Win32Launcher m_launcher;
  Win32SystemInfo m_system_info;
  // The loader, or why it could not be loaded (then every web view creation fails with it).
  std::optional<WebView2Loader> m_loader;
  std::string m_loader_error;
  // The environments of the web views, created through the loader.
  std::optional<WebView2Environments> m_environments;
};

}  // namespace tarnwick::win32
