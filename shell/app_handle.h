// The handle to the running application that commands, services, the setup hook and the tray
// handlers receive: window lookup by label, window creation, tray icons, the default window icon,
// the exit request, the worker pool and the platform's system services. It is the one door the
// shell's modules use to reach the application (scripts/check-seam keeps it so). Cheap to copy.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "config/default_icon.h"
#include "config/window_entry.h"
#include "shell/platform.h"

namespace tarnwick::config {
class ApplicationContext;
}

namespace tarnwick::bridge {
class Channel;
class EventService;
struct CommandCall;
}  // namespace tarnwick::bridge

namespace tarnwick::shell {

class Application;
class WindowHandle;
class WorkerPool;
class ResourceTable;
struct TrayOptions;

// What the event loop answers when a task cannot reach the main thread any more.
inline constexpr std::string_view kEventLoopStoppedText = "the event loop is not running";
// What a wait for a window's web view hears when the window goes before its web view was made.
inline constexpr std::string_view kClosedBeforeReadyText =
    "the window was closed before its webview was created";

// Told once how the making of a window's web view ended: success, or the failure text.
using WindowReadyCallback = std::function<void(Result<void>)>;

// A pointer to the Application: valid while the application lives (the shell joins the worker
// pool before the application goes, so tasks on the pool may keep handles). Members say which
// thread may call them.
class AppHandle {
 public:
  AppHandle() = default;
  explicit AppHandle(Application& application) : m_app(&application) {}

  // Whether the handle names an application (a default-constructed one does not).
  bool valid() const { return m_app != nullptr; }
  Application& application() const { return *m_app; }

  // ---- windows (any thread) ----
  // The window with this label, if one exists now.
  std::optional<WindowHandle> get_window(std::string_view label) const;
  // Labels of every window, in creation order.
  std::vector<std::string> window_labels() const;
  // Labels of every web view (each window holds one, under the window's label).
  std::vector<std::string> webview_labels() const;
  // Builds a window and its web view from a window entry, as at start-up. Fails with
  // "a window with label `<label>` already exists", "a webview with label `<label>` already
  // exists" or the platform's error text. From another thread it waits for the main thread.
  Result<void> create_window(const config::WindowEntry& entry) const;

  // ---- main thread only ----
  // Builds a window as create_window() does and tells `on_ready` once its web view has been
  // made: at once for a web view that is ready at creation, later (from the event loop) for one
  // the runtime builds in the background. `on_ready` hears the failure text when the window
  // cannot be built or its web view fails; the window is gone then.
  void create_window(const config::WindowEntry& entry, WindowReadyCallback on_ready) const;
  // Tells `on_ready` once the window with this label has its web view: at once when it has, or
  // when there is no such window ("window not found"); otherwise when the making of its web view
  // ends, with that outcome, or with kClosedBeforeReadyText when the window goes first.
  void when_window_ready(std::string_view label, WindowReadyCallback on_ready) const;
  NativeWindow* native_window(std::string_view label) const;
  NativeWebView* native_webview(std::string_view label) const;
  // Builds a tray icon and keeps it, with its handlers, until the application ends or, for a
  // page's icon, until remove_tray(). Returns the icon's id.
  Result<std::string> create_tray(TrayOptions options) const;
  // Takes a page's tray icon away, with its handlers; fails with "tray icon `<id>` not found".
  Result<void> remove_tray(std::string_view id) const;
  // The tray icon with this id, or null.
  NativeTray* native_tray(std::string_view id) const;
  // Whether `id` names a tray icon the program made itself (not a page).
  bool is_program_tray(std::string_view id) const;
  // Receives choices made in any window's menu bar or popup menu; told the label of each window
  // once it is built; runs when the application lets go of what pages hold. Set while the
  // application is built (by the menu module); see Application.
  void set_window_menu_handler(
      std::function<void(std::string_view window_label, std::string_view item_id)> handler) const;
  void set_window_created_handler(std::function<void(std::string_view window_label)> handler) const;
  void set_release_handler(std::function<void()> handler) const;

  // ---- application (any thread) ----
  const config::ApplicationContext& context() const;
  // The application's default window icon, if the context has one.
  const std::optional<RgbaImage>& default_window_icon() const;
  // Asks the application to exit with this code once the running task is done.
  void exit(int exit_code) const;
  bridge::EventService& events() const;
  WorkerPool& workers() const;
  // The resources pages hold by number (images, menus, tray icons).
  ResourceTable& resources() const;
  // The page channel named by the call's argument `key` (a "__CHANNEL__:<id>" reference), bound
  // to the calling web view; fails with the invalid-args text.
  Result<std::shared_ptr<bridge::Channel>> read_channel(const bridge::CommandCall& call,
                                                        std::string_view key) const;
  Notifier& notifier() const;
  Launcher& launcher() const;
  SystemInfo& system_info() const;

  // ---- threads (any thread) ----
  bool is_main_thread() const;
  // Queues a task for the main thread; false when the loop takes no more tasks. The task is
  // dropped unrun when the application is gone by the time it would run.
  bool post_to_main_thread(std::function<void()> task) const;
  // Runs the task on the main thread and waits for it: at once on the main thread, otherwise
  // through the event loop. Returns false when it could not run (the loop stopped).
  bool run_on_main_thread_and_wait(std::function<void()> task) const;
  // The same for a task with a result; fails with kEventLoopStoppedText when it could not run.
  template <typename T>
  Result<T> run_on_main_thread(std::function<Result<T>()> task) const;

 private:
  Application* m_app = nullptr;
};

template <typename T>
Result<T> AppHandle::run_on_main_thread(std::function<Result<T>()> task) const {
  std::optional<Result<T>> result;
  const bool ran = run_on_main_thread_and_wait([&result, &task] { result.emplace(task()); });
  if (!ran || !result)
    return fail(std::string(kEventLoopStoppedText));
  return std::move(*result);
}

}  // namespace tarnwick::shell
