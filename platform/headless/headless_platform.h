// The headless backend: an in-memory implementation of the platform seam, built everywhere and
// used by the tests. Windows, web views and tray icons are records of state; the event loop is
// a queue run on the calling thread; the notifier and the launcher keep what they are given.
// A test reaches every live object through the accessors below and plays the user and the page
// through their entry points.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/headless_event_loop.h"
#include "platform/headless/headless_launcher.h"
#include "platform/headless/headless_notifier.h"
#include "platform/headless/headless_system_info.h"
#include "platform/headless/headless_tray.h"
#include "platform/headless/headless_webview.h"
#include "platform/headless/headless_window.h"
#include "shell/platform.h"

namespace tarnwick::headless {

// Main thread only, apart from the event loop, notifier, launcher and system info, which keep
// their own thread rules. Must outlive every object it created.
class HeadlessPlatform : public shell::Platform {
 public:
  HeadlessPlatform();
  ~HeadlessPlatform() override;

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
  bool offers_message_replies() const override { return m_message_replies; }
  Result<void> check_webview_engine() override;

  // ---- for tests ----
  HeadlessEventLoop& loop() { return m_loop; }
  HeadlessNotifier& recorded_notifier() { return m_notifier; }
  HeadlessLauncher& recorded_launcher() { return m_launcher; }
  HeadlessSystemInfo& system() { return m_system_info; }

  // The live (not destroyed) window with this label, or null.
  HeadlessWindow* window(std::string_view label) const;
  // Live windows in creation order.
  std::vector<HeadlessWindow*> windows() const;
  // The web view with this label that still exists, or null.
  HeadlessWebView* webview(std::string_view label) const;
  std::vector<HeadlessTray*> trays() const;
  // The window that has the keyboard focus, or null.
  HeadlessWindow* focused_window() const { return m_focused; }
  // How many windows were ever created.
  std::size_t windows_created() const { return m_windows_created; }

  // The one monitor: 1920 x 1080 at (0, 0), work area 1920 x 1040, scale factor 1.
  shell::MonitorInfo monitor() const { return m_monitor; }
  void set_monitor(shell::MonitorInfo monitor) { m_monitor = std::move(monitor); }
  Result<shell::PhysicalPoint> cursor_position() const { return m_cursor; }
  void set_cursor_position(shell::PhysicalPoint point) { m_cursor = point; }

  // Makes the next creations of this kind fail with the text (once each).
  void fail_next_window(std::string error_text) { m_window_failure = std::move(error_text); }
  void fail_next_webview(std::string error_text) { m_webview_failure = std::move(error_text); }
  void fail_next_tray(std::string error_text) { m_tray_failure = std::move(error_text); }
  // Every later engine check fails with the text, as without an installed engine.
  void remove_webview_engine(std::string error_text) { m_engine_failure = std::move(error_text); }
  // The next web view is returned not ready; the test ends its creation with
  // HeadlessWebView::finish_creation() (once).
  void defer_next_webview() { m_defer_webview = true; }
  // Whether web views offer the script message handler that answers (off by default, as on
  // the runtime of the program's own platform). Set before the web views are made.
  void offer_message_replies(bool offered) { m_message_replies = offered; }

 private:
  friend class HeadlessWindow;
  friend class HeadlessWebView;
  friend class HeadlessTray;

  void forget_window(HeadlessWindow* window);
  void forget_webview(HeadlessWebView* webview);
  void forget_tray(HeadlessTray* tray);
  // Gives `window` the focus, taking it from the window that had it.
  void move_focus_to(HeadlessWindow* window);
  void forget_focus(HeadlessWindow* window);
  // Where the system puts a window that has no position of its own: a cascade.
  shell::PhysicalPosition next_system_position();

  HeadlessEventLoop m_loop;
  HeadlessNotifier m_notifier;
  HeadlessLauncher m_launcher;
  HeadlessSystemInfo m_system_info;
  shell::MonitorInfo m_monitor;
  shell::PhysicalPoint m_cursor;
  std::vector<HeadlessWindow*> m_windows;
  std::vector<HeadlessWebView*> m_webviews;
  std::vector<HeadlessTray*> m_trays;
  HeadlessWindow* m_focused = nullptr;
  std::size_t m_windows_created = 0;
  std::size_t m_trays_created = 0;
  std::optional<std::string> m_window_failure;
  std::optional<std::string> m_webview_failure;
  std::optional<std::string> m_tray_failure;
  std::optional<std::string> m_engine_failure;
  bool m_defer_webview = false;
  bool m_message_replies = false;
};

}  // namespace tarnwick::headless
