#include "shell/modules/webview_module.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "bridge/arguments.h"
#include "config/application_context.h"
#include "config/window_entry.h"
#include "shell/modules/main_thread_command.h"
#include "shell/modules/page_window.h"
#include "shell/modules/window_records.h"
#include "shell/modules/worker_command.h"

namespace tarnwick::shell {
namespace {

using bridge::Json;

constexpr std::string_view kCreateWebviewWindow = "create_webview_window";
constexpr std::string_view kGetAllWebviews = "get_all_webviews";
constexpr std::string_view kWebviewPosition = "webview_position";
constexpr std::string_view kWebviewSize = "webview_size";
constexpr std::string_view kWebviewNotFound = "webview not found";

// The window entry a page asks for, checked against what a page may ask. Any thread.
Result<config::WindowEntry> read_page_window_entry(const AppHandle& app,
                                                   const bridge::CommandCall& call) {
  const Url& frontend_base = app.context().frontend_base_url();
  return bridge::read_arg<config::WindowEntry>(
      call, "options", [&frontend_base](const Json& options) -> Result<config::WindowEntry> {
        auto read = config::read_window_entry(options);
        if (!read)
          return read;
        auto allowed = check_page_window_entry(*read, frontend_base);
        if (!allowed)
          return allowed.take_error();
        return read;
      });
}

// Builds the window on the main thread and answers once its web view has been made (or has
// failed, or the window could not be built). Takes the call over.
void create_webview_window(const AppHandle& app, bridge::CommandCall& call) {
  auto responder = std::make_shared<bridge::Responder>(std::move(call.responder));
  auto entry = read_page_window_entry(app, call);
  if (!entry) {
    responder->reject(entry.error());
    return;
  }
  auto build = [app, entry = std::move(*entry), responder] {
    app.create_window(entry, [responder](Result<void> made) {
      if (made) {
        responder->resolve(nullptr);
      } else {
        responder->reject(made.error());
      }
    });
  };
  if (app.is_main_thread()) {
    build();
    return;
  }
  if (!app.post_to_main_thread(std::move(build)))
    responder->reject(std::string(kEventLoopStoppedText));
}

// Each window of this shell holds exactly one web view, under the window's own label.
Result<Json> all_webviews(const AppHandle& app) {
  Json list = Json::array();
  for (const std::string& label : app.webview_labels()) {
    list.push_back({{"window_label", label}, {"label", label}});
  }
  return list;
}

// Runs `answer` on the web view named by the call's `label`. Main thread.
Result<Json> ask_webview(const AppHandle& app, const bridge::CommandCall& call,
                         const std::function<Json(const NativeWebView&)>& answer) {
  auto label = bridge::read_optional_string_arg(call, "label");
  if (!label)
    return label.take_error();
  std::string name = label->value_or("");
  if (name.empty())
    name = call.call.webview_label;
  const NativeWebView* webview = app.native_webview(name);
  if (webview == nullptr)
    return fail(std::string(kWebviewNotFound));
  return answer(*webview);
}

}  // namespace

Result<void> WebviewModule::initialise(AppHandle app) {
  m_app = app;
  return success();
}

bool WebviewModule::handle(bridge::CommandCall& call) {
  if (!m_app.valid())
    return false;
  const std::string_view command = call.command;
  CommandWork work;
  if (command == kCreateWebviewWindow) {
    create_webview_window(m_app, call);
    return true;
  } else if (command == kGetAllWebviews) {
    work = [app = m_app](const bridge::CommandCall&) { return all_webviews(app); };
  } else if (command == kWebviewPosition) {
    run_on_main(m_app, call, [app = m_app](const bridge::CommandCall& owned) {
      return ask_webview(app, owned, [](const NativeWebView& webview) {
        return position_record(webview.position());
      });
    });
    return true;
  } else if (command == kWebviewSize) {
    run_on_main(m_app, call, [app = m_app](const bridge::CommandCall& owned) {
      return ask_webview(app, owned,
                         [](const NativeWebView& webview) { return size_record(webview.size()); });
    });
    return true;
  } else {
    return false;
  }
  run_on_worker(m_app, call, std::move(work));
  return true;
}

}  // namespace tarnwick::shell
