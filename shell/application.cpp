#include "shell/application.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

#include "base/random.h"
#include "base/system_error_text.h"
#include "base/utf8_path.h"
#include "bridge/page_api.h"
#include "bridge/script_assembly.h"
#include "config/page_url.h"
#include "shell/gated_webview.h"
#include "shell/modules/app_module.h"
#include "shell/modules/image_module.h"
#include "shell/modules/menu_module.h"
#include "shell/modules/path_module.h"
#include "shell/modules/resources_module.h"
#include "shell/modules/tray_module.h"
#include "shell/modules/webview_module.h"
#include "shell/modules/window_module.h"
#include "shell/offline_page.h"
#include "shell/page_recovery.h"
#include "shell/web_exchange.h"
#include "shell/web_rules.h"
#include "shell/window_attributes.h"
#include "shell/window_events.h"

namespace tarnwick::shell {
namespace {

constexpr std::size_t kInvokeKeyBytes = 16;
constexpr int kSetupFailedExitCode = 101;
// The named data folders (each a web view context of its own) that windows may hold open at once.
constexpr std::size_t kMaxNamedDataFolders = 8;

// Hands a web view's protocol requests and posted messages to the transport. The backend's
// responder is always run on the main thread, whichever thread the command answers from.
// Also decides what the window shows when its service page cannot be reached, and what the
// reload keys do.
class WebViewRouter : public WebViewDelegate {
 public:
  WebViewRouter(std::string label, Application& application)
      : m_label(std::move(label)),
        m_application(application),
        m_offline(application.context().frontend_base_url()) {}

  void on_protocol_request(std::string_view protocol, bridge::EndpointRequest request,
                           bridge::EndpointResponder respond) override {
    if (protocol != page_api::kIpcProtocol) {
      bridge::EndpointResponse not_found;
      not_found.status = 404;
      if (respond)
        respond(std::move(not_found));
      return;
    }
    Application* application = &m_application;
    bridge::EndpointResponder on_main_thread =
        [application, respond = std::move(respond)](bridge::EndpointResponse response) {
          if (!respond)
            return;
          if (application->is_main_thread()) {
            respond(std::move(response));
            return;
          }
          application->post([respond, response = std::move(response)]() mutable {
            respond(std::move(response));
          });
        };
    m_application.transport().handle_endpoint_request(m_label, m_label, std::move(request),
                                                      std::move(on_main_thread));
  }

  void on_message_posted(std::string message, std::string sender_url) override {
    m_application.transport().handle_posted_message(m_label, m_label, message,
                                                    std::move(sender_url));
  }

  void on_message_with_reply(std::string message, std::string sender_url,
                             bridge::MessageReplySender reply) override {
    Application* application = &m_application;
    bridge::MessageReplySender on_main_thread =
        [application, reply = std::move(reply)](std::optional<std::string> text) {
          if (!reply)
            return;
          if (application->is_main_thread()) {
            reply(std::move(text));
            return;
          }
          application->post([reply, text = std::move(text)]() mutable { reply(std::move(text)); });
        };
    m_application.transport().handle_reply_message(m_label, m_label, message, std::move(sender_url),
                                                   std::move(on_main_thread));
  }

  void on_document_committed(std::string url) override {
    (void)url;
    m_application.document_committed(m_label);
  }

  void on_load_finished(std::string url) override { m_offline.on_load_finished(url); }

  bool on_network_error(std::string url) override {
    NativeWebView* webview = m_application.native_webview(m_label);
    if (webview == nullptr)
      return false;
    std::optional<std::string> page = m_offline.on_network_error(url);
    if (!page)
      return false;
    if (!webview->show_html(std::move(*page)))
      return false;
    std::fprintf(stderr,
                 "tarnwick: cannot reach %s in window `%s`; offline page shown, next try in %d s\n",
                 url.c_str(), m_label.c_str(), offline_retry_delay_seconds(m_offline.failures()));
    return true;
  }

  void on_reload_requested(bool bypass_cache) override {
    NativeWebView* webview = m_application.native_webview(m_label);
    if (webview == nullptr)
      return;
    // On the offline page, reloading means trying the page the user wanted, now.
    if (m_offline.target()) {
      (void)webview->navigate(*m_offline.target());
      return;
    }
    (void)webview->reload(bypass_cache);
  }

  void on_creation_finished(Result<void> outcome) override {
    m_application.webview_creation_finished(m_label, std::move(outcome));
  }

  void on_process_gone(ProcessGoneReason reason) override {
    NativeWebView* webview = m_application.native_webview(m_label);
    if (webview == nullptr)
      return;
    // The document died with its process: what it registered goes now, not at the next commit.
    m_application.document_committed(m_label);
    // The page to bring back: the one the offline page stands for, or the one that was shown.
    const std::string page = m_offline.target().value_or(webview->url());
    const PageRecovery::Decision decision =
        m_recovery.on_process_gone(reason, PageRecovery::Clock::now());
    const std::string why(to_string(reason));
    switch (decision.action) {
      case PageRecovery::Action::kReload:
        std::fprintf(stderr, "tarnwick: the page of window `%s` was lost (%s); loading it again\n",
                     m_label.c_str(), why.c_str());
        if (m_offline.target()) {
          (void)webview->navigate(page);
        } else {
          (void)webview->reload(false);
        }
        return;
      case PageRecovery::Action::kShowOfflinePage: {
        std::optional<std::string> html = m_offline.on_page_lost(page, decision.delay_seconds);
        if (!html || !webview->show_html(std::move(*html)))
          return;
        std::fprintf(stderr,
                     "tarnwick: the page of window `%s` was lost (%s) %d times in a row; offline "
                     "page shown, next try in %d s\n",
                     m_label.c_str(), why.c_str(), m_recovery.losses_in_a_row(),
                     decision.delay_seconds);
        return;
      }
      case PageRecovery::Action::kRecreateWebView:
        if (decision.delay_seconds == 0) {
          std::fprintf(stderr,
                       "tarnwick: the web engine of window `%s` ended (%s); starting it again\n",
                       m_label.c_str(), why.c_str());
          m_application.recreate_webview(m_label, page);
          return;
        }
        std::fprintf(stderr,
                     "tarnwick: the web engine of window `%s` ended (%s) %d times in a row; "
                     "starting it again in %d s\n",
                     m_label.c_str(), why.c_str(), m_recovery.losses_in_a_row(),
                     decision.delay_seconds);
        // The wait ends with this window: one closed meanwhile (and this router with it) gets
        // no web view, nor does a new window that took its label.
        m_application.post_after(std::chrono::seconds(decision.delay_seconds),
                                 [this, alive = std::weak_ptr<int>(m_alive), page] {
                                   if (alive.lock())
                                     m_application.recreate_webview(m_label, page);
                                 });
        return;
    }
  }

 private:
  std::string m_label;
  Application& m_application;
  OfflinePageState m_offline;
  PageRecovery m_recovery;
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);  // delayed restarts watch it
};

// Hands a tray icon's events to the handlers the application gave with it.
class TrayRouter : public TrayDelegate {
 public:
  TrayRouter(AppHandle app, TrayOptions options) : m_app(app), m_options(std::move(options)) {}

  void on_tray_event(const TrayEvent& event) override {
    if (m_options.on_tray_event)
      m_options.on_tray_event(m_app, event);
  }
  void on_menu_item(std::string_view item_id) override {
    if (m_options.on_menu_item)
      m_options.on_menu_item(m_app, item_id);
  }

 private:
  AppHandle m_app;
  TrayOptions m_options;
};

}  // namespace

// One window with its web view. The routers are declared first so that they outlive the native
// objects that call them; the web view goes before its window.
struct Application::WindowRecord {
  std::string label;
  std::optional<std::string> data_directory;  // the entry's named data folder
  std::unique_ptr<WindowEventRouter> window_router;
  std::unique_ptr<WebViewRouter> webview_router;
  std::unique_ptr<NativeWindow> window;
  std::unique_ptr<NativeWebView> webview;
  // What the web view was made with, to make it again when its engine is gone.
  WebViewAttributes webview_attributes;
  bool webview_remade = false;  // the web view is a new one, made after its engine was lost
  // The number of the document the web view shows (BridgeHost::current_document). Changed on
  // the main thread under the window registry's mutex.
  std::uint64_t document = 0;
  // Told how the making of the web view ends, while it is under way. Main thread.
  std::vector<WindowReadyCallback> ready_waiters;
  bool webview_failed = false;  // its creation ended in a failure

  bool webview_being_made() const { return webview && !webview->is_ready() && !webview_failed; }

  void release() {
    webview.reset();
    window.reset();
  }
  ~WindowRecord() { release(); }
};

struct Application::TrayRecord {
  std::string id;
  bool made_by_page = false;
  std::unique_ptr<TrayRouter> router;
  std::unique_ptr<NativeTray> tray;
  ~TrayRecord() { tray.reset(); }
};

Application::Application(config::ApplicationContext context, Platform& platform,
                         std::size_t worker_threads, CommandHandler command_handler,
                         SetupHook setup_hook)
    : m_context(std::move(context)),
      m_checked_platform(platform),
      m_platform(m_checked_platform),
      m_invoke_key(random_hex(kInvokeKeyBytes)),
      m_os_name(platform.system_info().os_name()),
      m_command_handler(std::move(command_handler)),
      m_setup_hook(std::move(setup_hook)),
      m_web_rules(program_web_rules(automation_requested(std::getenv(kWebViewAutomationVariable)))),
      m_workers(worker_threads) {
  m_events = std::make_shared<bridge::EventService>(*this);
  m_channel_service = std::make_shared<bridge::ChannelService>(m_channel_queue);
  bridge::ApplicationCommandHandler app_handler = [this](bridge::CommandCall& call) {
    return m_command_handler ? m_command_handler(handle(), call) : false;
  };
  m_dispatcher = std::make_unique<bridge::Dispatcher>(m_invoke_key, m_context.access_authority(),
                                                      m_context.frontend_base_url(), *this,
                                                      m_services, std::move(app_handler));
  m_transport = std::make_unique<bridge::Transport>(*this, *m_dispatcher, m_channel_queue);
}

Application::~Application() {
  m_workers.join();
  release_everything();
}

Result<void> Application::assemble(std::vector<std::shared_ptr<ServiceModule>> services) {
  // The shell's own modules, in their fixed order; the event module is the bridge's.
  std::vector<std::shared_ptr<ServiceModule>> shell_modules;
  auto path = std::make_shared<PathModule>(m_os_name);
  auto window = std::make_shared<WindowModule>(m_os_name);
  auto menu = std::make_shared<MenuModule>();
  m_services.add(path);
  m_services.add(m_events);
  m_services.add(window);
  shell_modules = {path,
                   window,
                   std::make_shared<WebviewModule>(),
                   std::make_shared<AppModule>(),
                   std::make_shared<ResourcesModule>(),
                   std::make_shared<ImageModule>(),
                   menu,
                   std::make_shared<TrayModule>(menu->registry())};
  for (std::size_t i = 2; i < shell_modules.size(); ++i)
    m_services.add(shell_modules[i]);
  // The command transport's channel module, then the registered services in their order.
  m_services.add(m_channel_service);
  for (const auto& service : services) {
    if (service)
      m_services.add(service);
  }

  m_modules = shell_modules;
  for (const auto& service : services) {
    if (service)
      m_modules.push_back(service);
  }
  for (const auto& module : m_modules) {
    auto initialised = module->initialise(handle());
    if (!initialised)
      return initialised.take_error();
  }

  // Page scripts: the registered services first, then the shell's path, event and window
  // scripts (the other shell modules have none).
  m_service_scripts.clear();
  for (const auto& service : services) {
    if (!service)
      continue;
    std::string script = service->page_script();
    if (!script.empty())
      m_service_scripts.push_back(std::move(script));
  }
  m_service_scripts.push_back(path->page_script());
  m_service_scripts.push_back(bridge::event_service_script());
  m_service_scripts.push_back(window->page_script());
  for (std::size_t i = 2; i < shell_modules.size(); ++i) {
    std::string script = shell_modules[i]->page_script();
    if (!script.empty())
      m_service_scripts.push_back(std::move(script));
  }
  return success();
}

Result<int> Application::run() {
  State expected = State::kBuilt;
  if (!m_state.compare_exchange_strong(expected, State::kRunning)) {
    return fail("the application has already run");
  }
  // The session ends or the process is told to stop: end as the tray's exit item does.
  m_platform.event_loop().set_stop_request_handler([this] { exit(0); });
  const int exit_code = m_platform.event_loop().run([this] { on_ready(); });
  m_platform.event_loop().set_stop_request_handler(nullptr);
  m_state = State::kExiting;
  for (const auto& module : m_modules)
    module->on_exit();
  m_workers.join();
  release_everything();
  m_state = State::kEnded;
  if (m_setup_error)
    return fail("Failed to setup app: " + *m_setup_error);
  return exit_code;
}

void Application::on_ready() {
  auto result = setup();
  if (result)
    return;
  m_setup_error = result.error();
  m_platform.event_loop().request_exit(kSetupFailedExitCode);
}

Result<void> Application::setup() {
  for (const config::WindowEntry& entry : m_context.configuration().app.windows) {
    if (!entry.create)
      continue;
    auto created = create_window(entry);
    if (!created)
      return created;
    m_configured_labels.push_back(entry.label);
  }
  if (m_setup_hook) {
    auto hooked = m_setup_hook(handle());
    if (!hooked)
      return fail("error encountered during setup hook: " + hooked.error());
  }
  return success();
}

std::vector<std::string> Application::window_labels() const {
  std::lock_guard lock(m_windows_mutex);
  std::vector<std::string> labels;
  labels.reserve(m_windows.size());
  for (const auto& record : m_windows)
    labels.push_back(record->label);
  return labels;
}

Application::WindowRecord* Application::find_record(std::string_view label) const {
  for (const auto& record : m_windows) {
    if (record->label == label)
      return record.get();
  }
  return nullptr;
}

NativeWindow* Application::native_window(std::string_view label) const {
  WindowRecord* record = find_record(label);
  return record ? record->window.get() : nullptr;
}

NativeWebView* Application::native_webview(std::string_view label) const {
  WindowRecord* record = find_record(label);
  return record ? record->webview.get() : nullptr;
}

Result<std::optional<std::string>> Application::prepare_data_folder(
    const config::WindowEntry& entry) const {
  // A window's own folder is always one named folder inside the program's.
  if (entry.data_directory) {
    auto named = config::check_data_folder_name(*entry.data_directory);
    if (!named)
      return named.take_error();
  }
  const std::optional<std::string> local = m_platform.system_info().local_data_folder();
  // A folder that is not absolute here (a relative path, or another system's path) would land
  // in the working folder: the runtime's default location is used instead.
  if (!local || !path_from_utf8(*local).is_absolute())
    return std::optional<std::string>();  // the runtime's own default location
  const std::string& identifier = m_context.configuration().identity.identifier;
  std::filesystem::path folder = path_from_utf8(*local) / path_from_utf8(identifier);
  if (entry.data_directory)
    folder /= path_from_utf8(*entry.data_directory);
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    error.clear();
    std::filesystem::create_directories(folder, error);
    if (error)
      return fail(system_error_text(error));
  }
  return std::optional<std::string>(path_to_utf8(folder));
}

Result<void> Application::create_window(const config::WindowEntry& entry) {
  if (!is_main_thread()) {
    return handle().run_on_main_thread<void>([this, &entry] { return create_window(entry); });
  }
  const std::string& label = entry.label;
  if (!config::is_valid_window_label(label))
    return fail("invalid window label `" + label + "`");
  if (find_record(label) != nullptr) {
    return fail("a window with label `" + label + "` already exists");
  }
  if (has_webview(label))
    return fail("a webview with label `" + label + "` already exists");

  auto page = config::resolve_page_url(entry.url, m_context.frontend_base_url());
  if (!page)
    return page.take_error();
  if (entry.data_directory && !data_directory_in_use(*entry.data_directory) &&
      named_data_folders_in_use() >= kMaxNamedDataFolders) {
    return fail("window entry: `dataDirectory`: at most " + std::to_string(kMaxNamedDataFolders) +
                " named data folders can be in use at once; close a window that uses one");
  }
  auto data_folder = prepare_data_folder(entry);
  if (!data_folder)
    return data_folder.take_error();

  // A worker that finished after an earlier web view of this label went may have left a
  // resource under the label; the new page starts with none.
  m_resources.close_all(label);
  auto record = std::make_unique<WindowRecord>();
  record->label = label;
  record->data_directory = entry.data_directory;
  record->window_router = std::make_unique<WindowEventRouter>(
      label, *m_events, [this](std::string_view gone) { window_destroyed(gone); },
      [this](std::string_view window, std::string_view item_id) {
        if (m_window_menu_handler)
          m_window_menu_handler(window, item_id);
      });
  record->webview_router = std::make_unique<WebViewRouter>(label, *this);

  // Without a web view engine the window would stay empty: nothing is shown.
  auto engine = m_platform.check_webview_engine();
  if (!engine)
    return engine;

  WindowAttributes window_attributes = window_attributes_from_entry(entry);
  if (const auto& icon = m_context.default_window_icon()) {
    window_attributes.icon = *icon;
  }
  auto window = m_platform.create_window(window_attributes, *record->window_router);
  if (!window)
    return window.take_error();
  record->window = std::move(*window);

  WebViewAttributes webview_attributes = webview_attributes_from_entry(entry);
  webview_attributes.rules = m_web_rules;
  webview_attributes.url = page->href();
  webview_attributes.data_folder = std::move(*data_folder);
  webview_attributes.runtime_folder =
      m_context.configuration().bundle.webview_installation.runtime_folder();
  webview_attributes.custom_protocols = {std::string(page_api::kIpcProtocol)};
  bridge::ScriptAssemblyInput scripts;
  scripts.invoke_key = m_invoke_key;
  scripts.os_name = m_os_name;
  scripts.message_replies = m_platform.offers_message_replies();
  scripts.window_label = label;
  scripts.webview_label = label;
  scripts.https_scheme = entry.use_https_scheme;
  scripts.freeze_prototype = m_context.configuration().security.freeze_prototype;
  scripts.service_scripts = m_service_scripts;
  webview_attributes.init_scripts = bridge::assemble_page_scripts(scripts);

  auto webview =
      m_platform.create_webview(*record->window, webview_attributes, *record->webview_router);
  if (!webview)
    return webview.take_error();  // the record's window goes with it, unannounced
  record->webview = gated(std::move(*webview), webview_attributes.url);
  record->webview_attributes = std::move(webview_attributes);

  {
    std::lock_guard lock(m_windows_mutex);
    record->document = ++m_documents_numbered;  // nothing committed yet, but a number of its own
    m_windows.push_back(std::move(record));
  }
  if (m_window_created_handler)
    m_window_created_handler(label);
  m_events->emit(page_api::kEventWindowCreated, {{"label", label}});
  m_events->emit(page_api::kEventWebviewCreated, {{"label", label}});
  return success();
}

std::unique_ptr<NativeWebView> Application::gated(std::unique_ptr<NativeWebView> webview,
                                                  const std::string& url) {
  if (webview->is_ready())
    return webview;
  // Finishes later (WebView2): calls wait in the gate until the backend reports the outcome.
  return std::make_unique<GatedWebView>(std::move(webview), url);
}

void Application::recreate_webview(std::string_view label, std::string url) {
  // Not from inside the backend's report: the old web view goes on a later task.
  post([this, label = std::string(label), url = std::move(url)] {
    WindowRecord* record = find_record(label);
    if (record == nullptr || !record->window || m_state == State::kExiting ||
        m_state == State::kEnded)
      return;
    std::unique_ptr<NativeWebView> old;
    {
      std::lock_guard lock(m_windows_mutex);
      old = std::move(record->webview);
    }
    old.reset();  // released before its successor asks for an engine
    document_committed(label);
    WebViewAttributes attributes = record->webview_attributes;
    attributes.url = url;
    auto webview = m_platform.create_webview(*record->window, attributes, *record->webview_router);
    if (!webview) {
      std::fprintf(stderr, "tarnwick: cannot make the web view of window `%s` again: %s\n",
                   label.c_str(), webview.error().c_str());
      return;
    }
    std::lock_guard lock(m_windows_mutex);
    record->webview = gated(std::move(*webview), url);
    record->webview_failed = false;
    record->webview_remade = true;
  });
}

void Application::create_window(const config::WindowEntry& entry, WindowReadyCallback on_ready) {
  auto created = create_window(entry);
  if (!created) {
    if (on_ready)
      on_ready(std::move(created));
    return;
  }
  when_window_ready(entry.label, std::move(on_ready));
}

void Application::when_window_ready(std::string_view label, WindowReadyCallback on_ready) {
  if (!on_ready)
    return;
  WindowRecord* record = find_record(label);
  if (record == nullptr) {
    on_ready(fail("window not found"));
    return;
  }
  if (record->webview_failed) {
    on_ready(fail("the webview of window `" + std::string(label) + "` could not be created"));
    return;
  }
  if (!record->webview_being_made()) {
    on_ready(success());
    return;
  }
  record->ready_waiters.push_back(std::move(on_ready));
}

void Application::webview_creation_finished(std::string_view label, Result<void> outcome) {
  WindowRecord* record = find_record(label);
  if (record == nullptr)
    return;
  auto* gate = dynamic_cast<GatedWebView*>(record->webview.get());
  if (gate == nullptr)
    return;
  gate->finish(outcome.ok());
  record->webview_failed = !outcome;
  // Told last, once the window is as the outcome leaves it; a waiter may open it again.
  std::vector<WindowReadyCallback> waiters = std::move(record->ready_waiters);
  record->ready_waiters.clear();
  if (!outcome) {
    const bool configured = std::find(m_configured_labels.begin(), m_configured_labels.end(),
                                      label) != m_configured_labels.end();
    if (record->webview_remade) {
      // Made again after its engine was lost: the window stays, as it was before.
      std::fprintf(stderr, "tarnwick: the web view of window `%s` could not be made again: %s\n",
                   record->label.c_str(), outcome.error().c_str());
    } else if (configured && m_state == State::kRunning) {
      // A window of the setup step: its failure is the setup step's, only known later.
      if (!m_setup_error)
        m_setup_error = outcome.error();
      m_platform.event_loop().request_exit(kSetupFailedExitCode);
    } else if (record->window) {
      // A window built on demand (the mini window): it goes, with the usual exit rules.
      (void)record->window->destroy();
    }
  }
  for (auto& waiter : waiters)
    waiter(outcome);
}

void Application::window_destroyed(std::string_view label) {
  bool last = false;
  std::vector<WindowReadyCallback> waiters;
  {
    std::lock_guard lock(m_windows_mutex);
    auto found = std::find_if(m_windows.begin(), m_windows.end(),
                              [label](const auto& record) { return record->label == label; });
    if (found == m_windows.end())
      return;
    // Kept alive until a later task: the backend is still inside its call of the router.
    waiters = std::move((*found)->ready_waiters);
    (*found)->ready_waiters.clear();
    m_released.push_back(std::move(*found));
    m_windows.erase(found);
    last = m_windows.empty();
  }
  // Whoever waited for its web view hears that it will not come.
  for (auto& waiter : waiters)
    waiter(fail(std::string(kClosedBeforeReadyText)));
  m_events->drop_webview(label);
  m_channel_queue.drop_webview(label);
  // What the page held goes with it (on a later task, like the window's own record).
  post([this, webview = std::string(label)] {
    m_resources.close_all(webview);
    release_dead_records();
  });
  // The last window gone ends the program, as an exit request without a code (status 0).
  if (last && m_state == State::kRunning)
    m_platform.event_loop().request_exit(0);
}

void Application::release_dead_records() {
  std::vector<std::unique_ptr<WindowRecord>> dead;
  {
    std::lock_guard lock(m_windows_mutex);
    dead.swap(m_released);
  }
}

void Application::release_everything() {
  std::vector<std::unique_ptr<WindowRecord>> windows;
  {
    std::lock_guard lock(m_windows_mutex);
    windows.swap(m_windows);
    for (auto& record : m_released)
      windows.push_back(std::move(record));
    m_released.clear();
  }
  if (m_release_handler)
    m_release_handler();
  m_resources.clear();
  for (auto& record : windows)
    record->release();
  windows.clear();
  m_trays.clear();
}

Result<std::string> Application::create_tray(TrayOptions options) {
  if (!is_main_thread())
    return fail("tray icons are built on the main thread");
  auto record = std::make_unique<TrayRecord>();
  TrayAttributes attributes = options.attributes;
  if (attributes.id.empty()) {
    do {
      attributes.id = "tray-" + std::to_string(++m_trays_created);
    } while (native_tray(attributes.id) != nullptr);
  } else if (native_tray(attributes.id) != nullptr) {
    return fail("a tray icon with id `" + attributes.id + "` already exists");
  }
  record->id = attributes.id;
  record->made_by_page = options.made_by_page;
  record->router = std::make_unique<TrayRouter>(handle(), std::move(options));
  auto tray = m_platform.create_tray(attributes, *record->router);
  if (!tray)
    return tray.take_error();
  record->tray = std::move(*tray);
  std::string id = record->id;
  m_trays.push_back(std::move(record));
  return id;
}

bool Application::data_directory_in_use(std::string_view name) const {
  return std::any_of(m_windows.begin(), m_windows.end(),
                     [name](const auto& record) { return record->data_directory == name; });
}

std::size_t Application::named_data_folders_in_use() const {
  std::set<std::string_view> names;
  for (const auto& record : m_windows) {
    if (record->data_directory)
      names.insert(*record->data_directory);
  }
  return names.size();
}

Result<void> Application::remove_tray(std::string_view id) {
  auto found = std::find_if(m_trays.begin(), m_trays.end(),
                            [id](const auto& record) { return record->id == id; });
  if (found == m_trays.end())
    return fail("tray icon `" + std::string(id) + "` not found");
  if (!(*found)->made_by_page)
    return fail("the tray icon id `" + std::string(id) + "` is the program's own");
  std::unique_ptr<TrayRecord> record = std::move(*found);
  m_trays.erase(found);
  return success();
}

NativeTray* Application::native_tray(std::string_view id) const {
  for (const auto& record : m_trays) {
    if (record->id == id)
      return record->tray.get();
  }
  return nullptr;
}

bool Application::is_program_tray(std::string_view id) const {
  return std::any_of(m_trays.begin(), m_trays.end(), [id](const auto& record) {
    return record->id == id && !record->made_by_page;
  });
}

void Application::exit(int exit_code) {
  if (m_platform.event_loop().request_exit(exit_code))
    return;
  // Only the main thread can tell a loop that refuses while it runs from one that has just
  // stopped (the state changes there); elsewhere a refused request means the program is ending.
  if (!is_main_thread() || m_state != State::kRunning)
    return;
  // The loop runs yet takes no request: end here, as the exit request would have.
  release_everything();
  std::exit(exit_code);
}

std::function<void()> Application::while_alive(std::function<void()> task) const {
  return [alive = std::weak_ptr<int>(m_lifetime), task = std::move(task)] {
    if (alive.lock())
      task();
  };
}

bool Application::post(std::function<void()> task) {
  return m_platform.event_loop().post(while_alive(std::move(task)));
}

bool Application::post_after(std::chrono::milliseconds delay, std::function<void()> task) {
  return m_platform.event_loop().post_after(delay, while_alive(std::move(task)));
}

bool Application::is_main_thread() const {
  return m_platform.event_loop().is_main_thread();
}

bool Application::has_webview(std::string_view webview_label) const {
  std::lock_guard lock(m_windows_mutex);
  for (const auto& record : m_windows) {
    if (record->label == webview_label && record->webview)
      return true;
  }
  return false;
}

void Application::document_committed(std::string_view webview_label) {
  {
    std::lock_guard lock(m_windows_mutex);
    WindowRecord* record = find_record(webview_label);
    if (record == nullptr)
      return;
    record->document = ++m_documents_numbered;
  }
  // Numbered first, dropped second: what a worker queues for the earlier document after this
  // point sees the new number and takes it back (see bridge::deliver_body).
  m_events->drop_webview(webview_label);
  m_channel_queue.drop_webview(webview_label);
}

std::uint64_t Application::current_document(std::string_view webview_label) const {
  std::lock_guard lock(m_windows_mutex);
  WindowRecord* record = find_record(webview_label);
  return record != nullptr && record->webview ? record->document : 0;
}

void Application::evaluate_script(std::string_view webview_label, std::uint64_t document,
                                  std::string script) {
  auto evaluate = [this](std::string_view label, std::uint64_t document, std::string script) {
    WindowRecord* record = find_record(label);
    if (record == nullptr || !record->webview || record->document != document)
      return;
    record->webview->evaluate_script(std::move(script));
  };
  if (is_main_thread()) {
    evaluate(webview_label, document, std::move(script));
    return;
  }
  post([evaluate, label = std::string(webview_label), document,
        script = std::move(script)]() mutable { evaluate(label, document, std::move(script)); });
}

std::vector<std::string> Application::webview_labels() const {
  std::lock_guard lock(m_windows_mutex);
  std::vector<std::string> labels;
  for (const auto& record : m_windows) {
    if (record->webview)
      labels.push_back(record->label);
  }
  return labels;
}

bool Application::is_registered_protocol(std::string_view name) const {
  return name == page_api::kIpcProtocol;
}

}  // namespace tarnwick::shell
