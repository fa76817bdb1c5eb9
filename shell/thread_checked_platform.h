// The shell's checking layer around a backend: every call the shell makes into a native
// window, web view, tray icon or the platform's factories, and every delegate call the backend
// makes into the shell, checks in debug builds that it happens on the main thread (see
// shell/thread_check.h), as do the answers the shell hands back for page requests. The
// application talks to the backend only through it, so a headless test catches a wrong-thread
// call however it is made. Otherwise it forwards everything unchanged.
#pragma once

#include <memory>

#include "shell/platform.h"
#include "shell/thread_check.h"

namespace tarnwick::shell {

// Main thread, like the platform it wraps; the notifier, launcher and system info are handed
// out as they are (any thread), the event loop behind a layer that checks its main-thread calls
// (run(), post_after(), set_stop_request_handler()). `inner` must outlive it.
class ThreadCheckedPlatform : public Platform {
 public:
  explicit ThreadCheckedPlatform(Platform& inner);
  ~ThreadCheckedPlatform() override;

  EventLoop& event_loop() override;
  Result<std::unique_ptr<NativeWindow>> create_window(const WindowAttributes& attributes,
                                                      WindowDelegate& delegate) override;
  // `window` is one this layer made.
  Result<std::unique_ptr<NativeWebView>> create_webview(NativeWindow& window,
                                                        const WebViewAttributes& attributes,
                                                        WebViewDelegate& delegate) override;
  Result<std::unique_ptr<NativeTray>> create_tray(const TrayAttributes& attributes,
                                                  TrayDelegate& delegate) override;
  Notifier& notifier() override { return m_inner.notifier(); }
  Launcher& launcher() override { return m_inner.launcher(); }
  SystemInfo& system_info() override { return m_inner.system_info(); }
  bool offers_message_replies() const override { return m_inner.offers_message_replies(); }
  Result<void> check_webview_engine() override;

 private:
  class CheckedEventLoop;

  Platform& m_inner;
  MainThreadChecker m_checker;
  std::unique_ptr<CheckedEventLoop> m_event_loop;
};

}  // namespace tarnwick::shell
