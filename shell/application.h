// The running application: it owns the application context, the platform objects (windows, web
// views, tray icons), the service registry with the bridge (dispatcher, transport, channel data
// queue, event service) and the worker pool, and it runs the event loop with its exit rules.
// Built by Builder; main() runs it.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "bridge/bridge_host.h"
#include "bridge/channel_data_queue.h"
#include "bridge/channel_service.h"
#include "bridge/dispatcher.h"
#include "bridge/event_service.h"
#include "bridge/service_registry.h"
#include "bridge/transport.h"
#include "config/application_context.h"
#include "shell/app_handle.h"
#include "shell/platform.h"
#include "shell/resource_table.h"
#include "shell/service_module.h"
#include "shell/thread_checked_platform.h"
#include "shell/tray_options.h"
#include "shell/worker_pool.h"

namespace tarnwick::shell {

// Receives every page call whose name has no "plugin:" prefix; same contract as
// bridge::ApplicationCommandHandler, with the application handle.
using CommandHandler = std::function<bool(AppHandle app, bridge::CommandCall& call)>;
// Runs once on the main thread when the event loop is ready, after the configured windows.
using SetupHook = std::function<Result<void>(AppHandle app)>;

// Threads: built, run and destroyed on the main thread; destroy it after run(), or while no
// worker task waits for the main thread. The BridgeHost members and the members
// marked "any thread" may be called from any thread; the rest are main-thread only. The window
// registry is guarded by its own mutex, held for one lookup or one change.
class Application : public bridge::BridgeHost {
 public:
  ~Application() override;
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Runs the event loop on the calling thread until an exit request; then tells every module
  // that the application exits, joins the worker pool and releases windows, web views and tray
  // icons. On the first ready event it builds the configured windows (create flag set, list
  // order) and runs the setup hook. Returns the exit code, or fails with
  // "Failed to setup app: " and the reason when the setup step failed. Runs once.
  Result<int> run();

  AppHandle handle() { return AppHandle(*this); }
  const config::ApplicationContext& context() const { return m_context; }
  Platform& platform() { return m_platform; }
  // The process's invoke key: 32 lowercase hexadecimal characters. Any thread.
  const std::string& invoke_key() const { return m_invoke_key; }
  // The OS name the page scripts are told. Any thread.
  const std::string& os_name() const { return m_os_name; }
  bridge::EventService& events() { return *m_events; }
  bridge::ServiceRegistry& services() { return m_services; }
  bridge::Transport& transport() { return *m_transport; }
  bridge::Dispatcher& dispatcher() { return *m_dispatcher; }
  WorkerPool& workers() { return m_workers; }
  ResourceTable& resources() { return m_resources; }
  // Receives choices made in any window's menu bar or popup menu. Main thread; set while the
  // application is built (by the menu module).
  void set_window_menu_handler(
      std::function<void(std::string_view window_label, std::string_view item_id)> handler) {
    m_window_menu_handler = std::move(handler);
  }
  // Told the label of each window once it is built (the menu module gives it the application
  // menu). Main thread; set while the application is built.
  void set_window_created_handler(std::function<void(std::string_view window_label)> handler) {
    m_window_created_handler = std::move(handler);
  }
  // Runs when the application releases what pages hold, just before the resource table is
  // emptied (after the loop stopped, or when the application goes without having run); the menu
  // module lets go of the menus it shows. Main thread; set while the application is built.
  void set_release_handler(std::function<void()> handler) {
    m_release_handler = std::move(handler);
  }
  bridge::ChannelDataQueue& channel_queue() { return m_channel_queue; }
  // The service modules' page scripts in injection order: registered services first, then the
  // shell's own (path, event, window). Any thread.
  const std::vector<std::string>& service_scripts() const { return m_service_scripts; }

  // Labels of every window, in creation order. Any thread.
  std::vector<std::string> window_labels() const;
  NativeWindow* native_window(std::string_view label) const;
  NativeWebView* native_webview(std::string_view label) const;
  // See AppHandle::create_window; main thread.
  Result<void> create_window(const config::WindowEntry& entry);
  // See AppHandle::create_window with a callback; main thread.
  void create_window(const config::WindowEntry& entry, WindowReadyCallback on_ready);
  // See AppHandle::when_window_ready; main thread.
  void when_window_ready(std::string_view label, WindowReadyCallback on_ready);
  // See AppHandle::create_tray; main thread.
  Result<std::string> create_tray(TrayOptions options);
  // See AppHandle::remove_tray; main thread.
  Result<void> remove_tray(std::string_view id);
  // The tray icon with this id, or null. Main thread.
  NativeTray* native_tray(std::string_view id) const;
  // Whether `id` names a tray icon that the program itself made (not a page). Main thread.
  bool is_program_tray(std::string_view id) const;
  // A web view that was not ready at creation is ready, or failed (see GatedWebView for the
  // calls made meanwhile). A failed web view of a window built by the setup step fails the setup
  // step ("Failed to setup app: " and the reason, status 101); any other window with a failed web
  // view is destroyed, as if closed. Whoever waits for the window hears the outcome (the failure
  // text as the backend gave it) after that. Main thread; called by the backend through the
  // router.
  void webview_creation_finished(std::string_view label, Result<void> outcome);
  // The engine behind the web view of window `label` is gone: on a later task the web view is
  // released and a new one made for the same window, from the same attributes, loading `url`.
  // The page's document ends with the old web view. A new web view whose creation fails leaves
  // the window without a page (reported, the program goes on). Main thread; called by the
  // web view's router (at once, or once its wait for a restart is over).
  void recreate_webview(std::string_view label, std::string url);
  // Asks the event loop to stop with this code. Any thread. If the loop runs but refuses the
  // request on the main thread, releases the windows and ends the process with the code.
  void exit(int exit_code);
  // Queues a task for the main thread, dropped when the application is gone by then. Any thread.
  bool post(std::function<void()> task);
  // The same, once `delay` has passed (zero or less: on the loop's next turn). Main thread.
  bool post_after(std::chrono::milliseconds delay, std::function<void()> task);
  bool is_main_thread() const;

  // The web view's main frame committed a new document: it gets a new number, and what the
  // earlier document registered (event listeners, queued channel bodies) is dropped; replies
  // and deliveries still on their way to it are dropped where they arrive. Main thread.
  void document_committed(std::string_view webview_label);

  // bridge::BridgeHost, any thread.
  bool has_webview(std::string_view webview_label) const override;
  std::uint64_t current_document(std::string_view webview_label) const override;
  void evaluate_script(std::string_view webview_label, std::uint64_t document,
                       std::string script) override;
  std::vector<std::string> webview_labels() const override;
  bool is_registered_protocol(std::string_view name) const override;

 private:
  // `task`, made to do nothing when it runs after the application has gone.
  std::function<void()> while_alive(std::function<void()> task) const;
  friend class Builder;
  struct WindowRecord;
  struct TrayRecord;
  enum class State { kBuilt, kRunning, kExiting, kEnded };

  Application(config::ApplicationContext context, Platform& platform, std::size_t worker_threads,
              CommandHandler command_handler, SetupHook setup_hook);

  // Registers the shell's modules, the channel service and the services, then initialises the
  // modules in registration order and gathers their page scripts.
  Result<void> assemble(std::vector<std::shared_ptr<ServiceModule>> services);
  void on_ready();
  Result<void> setup();
  // The window's native side is gone: forget it, and end the program after the last one.
  void window_destroyed(std::string_view label);
  void release_dead_records();
  void release_everything();
  Result<std::optional<std::string>> prepare_data_folder(const config::WindowEntry& entry) const;
  // Whether a window holds the named data folder; how many distinct ones windows hold.
  bool data_directory_in_use(std::string_view name) const;
  std::size_t named_data_folders_in_use() const;
  WindowRecord* find_record(std::string_view label) const;
  // `webview` as the record holds it: behind a gate while its creation is under way.
  static std::unique_ptr<NativeWebView> gated(std::unique_ptr<NativeWebView> webview,
                                              const std::string& url);

  config::ApplicationContext m_context;
  ThreadCheckedPlatform m_checked_platform;  // the backend, behind the thread checks
  Platform& m_platform;                      // the checked platform
  const std::string m_invoke_key;
  const std::string m_os_name;
  CommandHandler m_command_handler;
  SetupHook m_setup_hook;
  std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);  // posted tasks watch it
  std::atomic<State> m_state{State::kBuilt};
  std::optional<std::string> m_setup_error;
  std::vector<std::string> m_configured_labels;  // windows built by the setup step
  const WebRules m_web_rules;                    // of every web view the application makes

  bridge::ServiceRegistry m_services;
  bridge::ChannelDataQueue m_channel_queue;
  std::shared_ptr<bridge::EventService> m_events;
  std::shared_ptr<bridge::ChannelService> m_channel_service;
  std::unique_ptr<bridge::Dispatcher> m_dispatcher;
  std::unique_ptr<bridge::Transport> m_transport;
  std::vector<std::shared_ptr<ServiceModule>> m_modules;  // initialise / on_exit order
  std::vector<std::string> m_service_scripts;

  mutable std::mutex m_windows_mutex;
  std::vector<std::unique_ptr<WindowRecord>> m_windows;   // creation order
  std::vector<std::unique_ptr<WindowRecord>> m_released;  // gone, released by a posted task
  std::vector<std::unique_ptr<TrayRecord>> m_trays;
  ResourceTable m_resources;  // released before the trays and windows
  std::function<void(std::string_view, std::string_view)> m_window_menu_handler;
  std::function<void(std::string_view)> m_window_created_handler;
  std::function<void()> m_release_handler;
  std::size_t m_trays_created = 0;
  std::uint64_t m_documents_numbered = 0;  // under m_windows_mutex; written on the main thread

  WorkerPool m_workers;  // last: joined first when the application goes
};

}  // namespace tarnwick::shell
