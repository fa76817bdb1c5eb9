// The win32 backend with the real shell and application, but stand-in web views (WebView2 is
// not available under Wine): the Wine cases start it and look at its windows, tray menu and
// dialogs from outside. Built only for tests.
//
//   tarnwick_win32_smoke run          the program as it starts (main window, tray), the mini
//                                     window's page listening for close requests: its first
//                                     close request is kept, the next one lets it go
//   tarnwick_win32_smoke setup-fails  a setup hook that fails: the error dialog, then status 101
//   tarnwick_win32_smoke launch PROGRAM LINK
//                                     the launcher opens LINK with PROGRAM; prints the outcome
//
// It writes one line per observation to standard output ("page mini heard close-requested").
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "bridge/page_api.h"
#include "platform/win32/support/wide_text.h"
#include "platform/win32/win32_platform.h"
#include "shell/app_handle.h"
#include "shell/application.h"
#include "shell/builder.h"
#include "shell/window_handle.h"
#include "src/mini_window.h"
#include "src/services.h"
#include "src/startup.h"
#include "src/tray.h"

namespace {

using namespace tarnwick;

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

shell::Application* g_application = nullptr;

// A page that runs nothing: it keeps what it is given and lets the smoke play the page's part.
class StandInWebView : public shell::NativeWebView {
 public:
  StandInWebView(shell::NativeWindow& window, shell::WebViewAttributes attributes,
                 shell::WebViewDelegate& delegate)
      : m_window(window),
        m_attributes(std::move(attributes)),
        m_delegate(delegate),
        m_url(m_attributes.url) {}

  void evaluate_script(std::string script) override {
    // Only a delivery of the event counts: the script that registers the page's listener names
    // the event too, and is no close request.
    const bool delivery = script.find(page_api::kListenersFunction) != std::string::npos &&
                          script.find(page_api::kEventCloseRequested) != std::string::npos;
    if (!delivery)
      return;
    ++m_close_requests;
    say("page " + m_attributes.label + " heard close-requested " +
        std::to_string(m_close_requests));
    // The page keeps its window the first time and closes it the next.
    if (m_close_requests >= 2 && g_application != nullptr) {
      shell::WindowHandle(g_application->handle(), m_attributes.label).destroy().ok();
    }
  }
  std::string url() const override { return m_url; }
  Result<void> navigate(std::string url) override {
    m_url = std::move(url);
    return success();
  }
  Result<void> reload(bool) override { return success(); }
  Result<void> show_html(std::string) override {
    m_url = "about:blank";
    return success();
  }
  shell::PhysicalPosition position() const override { return {0, 0}; }
  shell::PhysicalSize size() const override { return m_window.inner_size(); }

  // The page listens for close requests through the bridge, as its script would.
  void listen_for_close_requests(const shell::Application& app) {
    shell::EndpointRequest request;
    request.method = "POST";
    request.path = "/plugin%3Aevent%7Clisten";
    request.headers.set("Origin", app.context().frontend_base_url().origin());
    request.headers.set("Content-Type", "application/json");
    request.headers.set(std::string(page_api::kCallbackIdHeader), "1");
    request.headers.set(std::string(page_api::kErrorIdHeader), "2");
    request.headers.set(std::string(page_api::kInvokeKeyHeader), app.invoke_key());
    const std::string body = "{\"event\":\"" + std::string(page_api::kEventCloseRequested) +
                             "\",\"target\":{\"kind\":\"Any\"},\"handler\":7}";
    request.body.assign(body.begin(), body.end());
    const std::string label = m_attributes.label;
    m_delegate.on_protocol_request(
        page_api::kIpcProtocol, std::move(request), [label](shell::EndpointResponse response) {
          say("page " + label + " listens: status " + std::to_string(response.status));
        });
  }

 private:
  shell::NativeWindow& m_window;
  shell::WebViewAttributes m_attributes;
  shell::WebViewDelegate& m_delegate;
  std::string m_url;
  int m_close_requests = 0;
};

// The win32 platform with stand-in web views.
class SmokePlatform : public shell::Platform {
 public:
  explicit SmokePlatform(std::unique_ptr<shell::Platform> inner) : m_inner(std::move(inner)) {}

  shell::EventLoop& event_loop() override { return m_inner->event_loop(); }
  Result<std::unique_ptr<shell::NativeWindow>> create_window(
      const shell::WindowAttributes& attributes, shell::WindowDelegate& delegate) override {
    return m_inner->create_window(attributes, delegate);
  }
  Result<std::unique_ptr<shell::NativeWebView>> create_webview(
      shell::NativeWindow& window, const shell::WebViewAttributes& attributes,
      shell::WebViewDelegate& delegate) override {
    auto webview = std::make_unique<StandInWebView>(window, attributes, delegate);
    if (attributes.label == "mini") {
      // Once the shell has the window, the page registers its listener.
      StandInWebView* page = webview.get();
      m_inner->event_loop().post([page] {
        if (g_application != nullptr)
          page->listen_for_close_requests(*g_application);
      });
    }
    say("webview " + attributes.label + " data folder " +
        attributes.data_folder.value_or("(none)"));
    return std::unique_ptr<shell::NativeWebView>(std::move(webview));
  }
  Result<std::unique_ptr<shell::NativeTray>> create_tray(const shell::TrayAttributes& attributes,
                                                         shell::TrayDelegate& delegate) override {
    say("tray tooltip " + attributes.tooltip.value_or("") + " items " +
        std::to_string(attributes.menu.size()));
    return m_inner->create_tray(attributes, delegate);
  }
  shell::Notifier& notifier() override { return m_inner->notifier(); }
  shell::Launcher& launcher() override { return m_inner->launcher(); }
  shell::SystemInfo& system_info() override { return m_inner->system_info(); }

 private:
  std::unique_ptr<shell::Platform> m_inner;
};

int run_program(bool setup_fails) {
  shell::Builder builder;
  for (auto& service : app::create_services())
    builder.add_service(std::move(service));
  builder.set_command_handler(app::handle_application_command);
  builder.set_setup_hook([setup_fails](shell::AppHandle app) -> Result<void> {
    g_application = &app.application();
    if (setup_fails)
      return fail("the smoke's setup hook fails on purpose");
    auto tray = app::setup_tray(app);
    if (!tray)
      return tray;
    say("ready");
    return success();
  });
  return app::run_application(std::move(builder), []() -> Result<std::unique_ptr<shell::Platform>> {
    auto inner = shell::create_platform();
    if (!inner)
      return inner.take_error();
    auto platform = std::make_unique<SmokePlatform>(std::move(*inner));
    // The platform outlives the application: run_application keeps it until the process ends.
    return std::unique_ptr<shell::Platform>(std::move(platform));
  });
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring mode = argc > 1 ? argv[1] : L"run";
  if (mode == L"launch" && argc == 4) {
    auto platform = shell::create_platform();
    if (!platform) {
      say("launch failed: " + platform.error());
      return 2;
    }
    const std::string program = win32::to_utf8(argv[2]);
    const std::string link = win32::to_utf8(argv[3]);
    auto opened = (*platform)->launcher().open(link, program);
    say(opened ? "launch ok" : "launch failed: " + opened.error());
    return opened ? 0 : 1;
  }
  if (mode == L"setup-fails")
    return run_program(true);
  return run_program(false);
}
