// A small program that drives the gtk backend directly, without the shell: one window with a
// web view and one tray icon. It prints one line per thing it sees ("event ...") and per check
// it makes in-process ("check <name> ok" or "check <name> FAIL <why>"); the end-to-end case
// gtk_backend.sh reads those lines and checks from outside what the window manager, the tray
// host and the notification server see. It ends with status 0 when its window is closed, 3 when
// nobody closed it within the time limit.
//
//   tarnwick_gtk_smoke [--url URL] [--artefacts DIR] [--seconds N]
#include <glib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "services/notifications/toast_document.h"
#include "services/notifications/toast_sound.h"
#include "shell/platform.h"

namespace {

using namespace tarnwick;
using namespace tarnwick::shell;

constexpr char kTitle[] = "Tarnwick smoke 鷺影";
constexpr char kTooltip[] = "鷺影 台股到價提醒";
constexpr int kExitNobodyClosed = 3;

// The page the web view shows when no --url is given: nothing but a heading.
constexpr char kDefaultPage[] =
    "data:text/html;charset=utf-8,<!doctype html><title>smoke page</title><h1>smoke</h1>";

// A menu item of the seam.
MenuItemAttributes menu_item(std::string id, std::string label, MenuItemAttributes::Kind kind,
                             std::vector<MenuItemAttributes> children = {}) {
  MenuItemAttributes item;
  item.id = std::move(id);
  item.label = std::move(label);
  item.kind = kind;
  item.children = std::move(children);
  return item;
}

// The window's menu bar: a submenu with a shortcut item, a check item and a disabled item.
std::vector<MenuItemAttributes> window_menu() {
  MenuItemAttributes reload = menu_item("reload", "Reload", MenuItemAttributes::Kind::kItem);
  reload.accelerator = "Ctrl+R";
  MenuItemAttributes pin = menu_item("pin", "Pin", MenuItemAttributes::Kind::kCheck);
  pin.checked = true;
  MenuItemAttributes off = menu_item("off", "Unavailable", MenuItemAttributes::Kind::kItem);
  off.enabled = false;
  return {menu_item("file", "File", MenuItemAttributes::Kind::kSubmenu,
                    {reload, pin, menu_item("", "", MenuItemAttributes::Kind::kSeparator), off})};
}

// The tray menu once the flat one was used: a separator, a submenu with a check item and an
// item with an icon, and a disabled item.
std::vector<MenuItemAttributes> tray_tree_menu() {
  MenuItemAttributes alerts = menu_item("alerts", "提醒", MenuItemAttributes::Kind::kCheck);
  alerts.checked = true;
  MenuItemAttributes about = menu_item("about", "關於", MenuItemAttributes::Kind::kItem);
  about.icon = RgbaImage{std::vector<std::uint8_t>(16 * 16 * 4, 0x40), 16, 16};
  MenuItemAttributes off = menu_item("off", "停用", MenuItemAttributes::Kind::kItem);
  off.enabled = false;
  return {menu_item("open", "開啟主視窗", MenuItemAttributes::Kind::kItem),
          menu_item("", "", MenuItemAttributes::Kind::kSeparator),
          menu_item("more", "更多", MenuItemAttributes::Kind::kSubmenu, {alerts, about}), off};
}

// evaluate_script's probe posts "eval <document title>", which the case compares with the page.
//
// Runs in every document before its own scripts: one POST to the ipc endpoint, whose answer
// goes back through window.ipc.postMessage, so both routes are used.
constexpr char kProbeScript[] = R"JS(
document.addEventListener('DOMContentLoaded', () => {
  fetch('ipc://localhost/' + encodeURIComponent('smoke|echo'), {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', 'Tarnwick-Key': 'smoke-key' },
    body: JSON.stringify({ hello: 'world' }),
  }).then((response) => response.text().then((text) => {
    window.ipc.postMessage('fetch ' + response.status + ' ' +
        response.headers.get('Content-Type') + ' ' + response.headers.get('Tarnwick-Status') +
        ' ' + text);
  })).catch((error) => window.ipc.postMessage('fetch failed ' + error));
});
)JS";

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

void check(const std::string& name, bool passed, const std::string& detail = {}) {
  say("check " + name + (passed ? " ok" : " FAIL " + detail));
}

std::string text_of(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

struct Smoke;

class SmokeWindow : public WindowDelegate {
 public:
  explicit SmokeWindow(Smoke& smoke) : m_smoke(smoke) {}
  void on_resized(PhysicalSize size) override {
    say("event resized " + std::to_string(size.width) + "x" + std::to_string(size.height));
  }
  void on_moved(PhysicalPosition position) override {
    say("event moved " + std::to_string(position.x) + "," + std::to_string(position.y));
  }
  bool on_close_requested() override {
    say("event close-requested");
    return true;
  }
  void on_destroyed() override;
  void on_focus_changed(bool focused) override { say(focused ? "event focus" : "event blur"); }
  void on_scale_factor_changed(double scale, PhysicalSize) override {
    say("event scale " + std::to_string(scale));
  }
  void on_theme_changed(Theme theme) override {
    say("event theme " + std::string(to_string(theme)));
  }
  void on_drag(const DragEvent&) override { say("event drag"); }
  void on_menu_item(std::string_view id) override;

 private:
  Smoke& m_smoke;
};

class SmokePage : public WebViewDelegate {
 public:
  explicit SmokePage(Smoke& smoke) : m_smoke(smoke) {}
  void on_protocol_request(std::string_view protocol, shell::EndpointRequest request,
                           shell::EndpointResponder respond) override;
  void on_message_posted(std::string message, std::string document_url) override;
  void on_document_committed(std::string url) override { m_committed = std::move(url); }
  void on_load_finished(std::string url) override;
  bool on_network_error(std::string url) override {
    say("event network-error " + url);
    return false;
  }
  void on_reload_requested(bool bypass_cache) override {
    say(bypass_cache ? "event reload bypass-cache" : "event reload");
  }
  // gtk web views are ready at once; this is never called.
  void on_creation_finished(Result<void>) override {}

 private:
  Smoke& m_smoke;
  std::string m_committed;  // the last document the web view reported committed
};

class SmokeTray : public TrayDelegate {
 public:
  explicit SmokeTray(Smoke& smoke) : m_smoke(smoke) {}
  void on_tray_event(const TrayEvent& event) override {
    if (event.kind != TrayEvent::Kind::kClick) {
      say("event tray other");
      return;
    }
    const char* button = event.button == MouseButton::kLeft    ? "left"
                         : event.button == MouseButton::kRight ? "right"
                                                               : "middle";
    say(std::string("event tray click ") + button + " " +
        (event.state == ButtonState::kDown ? "down" : "up"));
  }
  void on_menu_item(std::string_view id) override;

 private:
  Smoke& m_smoke;
};

struct Smoke {
  std::unique_ptr<Platform> platform;
  SmokeWindow window_delegate{*this};
  SmokePage page_delegate{*this};
  SmokeTray tray_delegate{*this};
  std::unique_ptr<NativeWindow> window;
  std::unique_ptr<NativeWebView> webview;
  std::unique_ptr<NativeTray> tray;
  std::string url = kDefaultPage;
  std::filesystem::path artefacts = std::filesystem::temp_directory_path();
  bool evaluated = false;
  std::thread worker;

  void start() {
    WindowAttributes attributes;
    attributes.label = "smoke";
    attributes.title = kTitle;
    attributes.width = 480;
    attributes.height = 360;
    attributes.resizable = false;
    attributes.always_on_top = true;
    attributes.icon = RgbaImage{std::vector<std::uint8_t>(16 * 16 * 4, 0xc0), 16, 16};
    auto created = platform->create_window(attributes, window_delegate);
    if (!created)
      return quit_with("create_window", created.error());
    window = std::move(*created);
    check("window-title", window->title() == kTitle, window->title());
    check("window-always-on-top", window->is_always_on_top());
    check("window-not-resizable", !window->is_resizable());
    const PhysicalSize size = window->inner_size();
    const double scale = window->scale_factor();
    check("window-inner-size",
          size.width == static_cast<std::uint32_t>(480 * scale) &&
              size.height == static_cast<std::uint32_t>(360 * scale),
          std::to_string(size.width) + "x" + std::to_string(size.height));
    check("monitors", !window->available_monitors().empty() && window->primary_monitor());

    WebViewAttributes view;
    view.label = "smoke";
    view.url = url;
    view.init_scripts = {kProbeScript};
    view.custom_protocols = {"ipc"};
    view.data_folder = (artefacts / "webview-data").string();
    std::filesystem::create_directories(*view.data_folder);
    auto made = platform->create_webview(*window, view, page_delegate);
    if (!made)
      return quit_with("create_webview", made.error());
    webview = std::move(*made);

    TrayAttributes tray_attributes;
    tray_attributes.id = "tarnwick-smoke";
    tray_attributes.icon = RgbaImage{std::vector<std::uint8_t>(32 * 32 * 4, 0x80), 32, 32};
    tray_attributes.tooltip = kTooltip;
    tray_attributes.menu = {menu_item("open", "開啟主視窗", MenuItemAttributes::Kind::kItem),
                            menu_item("mini", "迷你看盤視窗", MenuItemAttributes::Kind::kItem),
                            menu_item("quit", "結束", MenuItemAttributes::Kind::kItem)};
    auto tray_made = platform->create_tray(tray_attributes, tray_delegate);
    if (!tray_made)
      return quit_with("create_tray", tray_made.error());
    tray = std::move(*tray_made);
    say("event tray created");

    check_system_services();
  }

  // The notifier and the launcher from a worker thread, as commands call them.
  void check_system_services() {
    const std::filesystem::path target = artefacts / "launched file & one argument.txt";
    worker = std::thread([this, target] {
      ToastRequest toast;
      toast.app_id = "com.tarnwick.desktop";
      toast.title = "smoke title";
      toast.body = "smoke body";
      toast.silent = true;
      toast.document = notifications::build_toast_document(
          {toast.title, toast.body, notifications::classify_toast_sound(std::nullopt)}, 10);
      auto shown = platform->notifier().show(toast);
      check("notifier-show", shown.ok(), shown.error());

      auto launched = platform->launcher().open(target.string(), std::string_view("touch"));
      check("launcher-program", launched.ok(), launched.error());
      auto missing = platform->launcher().open("https://example.invalid/",
                                               std::string_view("tarnwick-no-such-program"));
      check("launcher-missing-program",
            !missing.ok() && missing.error() == "No such file or directory (os error 2)",
            missing.error());
      platform->event_loop().post([] { say("event worker done"); });
    });
  }

  void quit_with(const std::string& step, const std::string& error) {
    check(step, false, error);
    platform->event_loop().request_exit(1);
  }
};

void SmokeWindow::on_destroyed() {
  say("event destroyed");
  m_smoke.platform->event_loop().request_exit(0);
}

void SmokePage::on_protocol_request(std::string_view protocol, shell::EndpointRequest request,
                                    shell::EndpointResponder respond) {
  say("event request " + request.method + " " + request.path);
  if (request.method == "OPTIONS") {
    shell::EndpointResponse preflight;
    preflight.headers.set("Access-Control-Allow-Headers", "*");
    preflight.headers.set("Access-Control-Allow-Origin", "*");
    respond(std::move(preflight));
    return;
  }
  check("request-protocol", protocol == "ipc", std::string(protocol));
  check("request-path", request.path == "/smoke%7Cecho", request.path);
  check("request-body", text_of(request.body) == R"({"hello":"world"})", text_of(request.body));
  check("request-key-header", request.headers.get("Tarnwick-Key") == "smoke-key");
  check("request-content-type",
        request.headers.get("Content-Type").value_or("").starts_with("application/json"),
        std::string(request.headers.get("Content-Type").value_or("(none)")));
  say("event origin " + std::string(request.headers.get("Origin").value_or("(none)")));
  // Answered later from another thread, as asynchronous commands do.
  std::thread([respond = std::move(respond)] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    shell::EndpointResponse response;
    response.headers.set("Content-Type", "application/json");
    response.headers.set("Tarnwick-Status", "ok");
    response.headers.set("Access-Control-Allow-Origin", "*");
    response.headers.set("Access-Control-Expose-Headers", "Tarnwick-Status");
    const std::string body = R"({"echo":"world"})";
    response.body.assign(body.begin(), body.end());
    respond(std::move(response));
  }).detach();
}

void SmokePage::on_message_posted(std::string message, std::string document_url) {
  say("event message " + message);
  if (message.starts_with("fetch ")) {
    check("fetch-answer", message == R"(fetch 200 application/json ok {"echo":"world"})", message);
    check("message-document-url", document_url == m_smoke.webview->url(), document_url);
    check("message-sender-committed", document_url == m_committed, m_committed);
  }
}

void SmokePage::on_load_finished(std::string url) {
  say("event load-finished " + url.substr(0, 40));
  if (m_smoke.evaluated)
    return;
  m_smoke.evaluated = true;
  auto bar = m_smoke.window->set_menu(window_menu());
  check("set-menu-bar", bar.ok(), bar.error());
  const PhysicalSize size = m_smoke.window->inner_size();
  const double scale = m_smoke.window->scale_factor();
  check("inner-size-with-menu-bar",
        size.width == static_cast<std::uint32_t>(480 * scale) &&
            size.height == static_cast<std::uint32_t>(360 * scale),
        std::to_string(size.width) + "x" + std::to_string(size.height));
  say("event menu bar set");
  m_smoke.webview->evaluate_script("window.ipc.postMessage('eval ' + document.title)");
}

// True while the main loop runs an idle callback: a choice reported from one comes after GTK
// finished activating the item, so a handler may rebuild or drop the menu safely.
bool running_from_idle() {
  GSource* source = g_main_current_source();
  return source != nullptr && g_strcmp0(g_source_get_name(source), "GIdleSource") == 0;
}

void SmokeTray::on_menu_item(std::string_view id) {
  say("event menu-item " + std::string(id));
  check("tray-choice-after-activation", running_from_idle(), std::string(id));
  // The flat menu was used to the end: on to one with submenus and check items.
  if (id == "quit") {
    auto set = m_smoke.tray->set_menu(tray_tree_menu());
    check("tray-tree-menu", set.ok(), set.error());
    say("event tray tree menu");
  }
}

// The shortcut of the menu bar opens a context menu at (40, 60), whose first item removes the
// menu bar again and opens another context menu at the mouse pointer.
void SmokeWindow::on_menu_item(std::string_view id) {
  say("event window-menu " + std::string(id));
  NativeWindow& window = *m_smoke.window;
  if (id == "reload") {
    auto opened =
        window.popup_menu({menu_item("first", "First choice", MenuItemAttributes::Kind::kItem),
                           menu_item("second", "Second choice", MenuItemAttributes::Kind::kItem)},
                          PhysicalPosition{40, 60});
    check("popup-menu", opened.ok(), opened.error());
    say("event popup opened");
  } else if (id == "first") {
    auto removed = window.set_menu(std::nullopt);
    check("remove-menu-bar", removed.ok(), removed.error());
    say("event menu bar removed");
    auto opened = window.popup_menu(
        {menu_item("at-pointer", "At the pointer", MenuItemAttributes::Kind::kItem)}, std::nullopt);
    check("popup-menu-at-pointer", opened.ok(), opened.error());
    say("event popup at pointer opened");
  }
}

}  // namespace

int main(int argc, char** argv) {
  Smoke smoke;
  int seconds = 60;
  for (int index = 1; index + 1 < argc; index += 2) {
    const std::string_view option = argv[index];
    if (option == "--url") {
      smoke.url = argv[index + 1];
    } else if (option == "--artefacts") {
      smoke.artefacts = argv[index + 1];
    } else if (option == "--seconds") {
      seconds = std::atoi(argv[index + 1]);
    }
  }
  auto platform = create_platform();
  if (!platform) {
    say("check create-platform FAIL " + platform.error());
    return 1;
  }
  smoke.platform = std::move(*platform);
  EventLoop& loop = smoke.platform->event_loop();
  check("main-thread-before-run", loop.is_main_thread());

  // Nobody closed the window in time: end with a status of our own.
  std::thread([&loop, seconds] {
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    loop.request_exit(kExitNobodyClosed);
  }).detach();

  const int status = loop.run([&smoke] { smoke.start(); });
  say("event exit " + std::to_string(status));
  if (smoke.worker.joinable())
    smoke.worker.join();
  smoke.tray.reset();
  smoke.webview.reset();
  smoke.window.reset();
  return status;
}
