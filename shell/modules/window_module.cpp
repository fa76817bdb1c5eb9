#include "shell/modules/window_module.h"

#include <optional>

#include "bridge/arguments.h"
#include "bridge/script_assembly.h"
#include "shell/modules/main_thread_command.h"
#include "shell/modules/window_commands.h"
#include "shell/modules/worker_command.h"

namespace tarnwick::shell {
namespace {

using bridge::Json;

constexpr std::string_view kGetAllWindows = "get_all_windows";
constexpr std::string_view kWindowNotFound = "window not found";

struct WindowArguments {
  std::string label;  // resolved: the calling window when the page named none
  double x = 0;
  double y = 0;
};

Result<WindowArguments> read_window_arguments(const bridge::CommandCall& call,
                                              const WindowCommand& command) {
  WindowArguments arguments;
  auto label = bridge::read_optional_string_arg(call, "label");
  if (!label)
    return label.take_error();
  arguments.label = label->value_or("");
  if (arguments.label.empty())
    arguments.label = call.call.window_label;
  if (command.reads_point) {
    auto x = bridge::read_number_arg(call, "x");
    if (!x)
      return x.take_error();
    auto y = bridge::read_number_arg(call, "y");
    if (!y)
      return y.take_error();
    arguments.x = *x;
    arguments.y = *y;
  }
  return arguments;
}

// On the main thread: reads the arguments, finds the window and runs the command.
Result<Json> run_window_command(const AppHandle& app, const WindowCommand& command,
                                const bridge::CommandCall& call) {
  auto arguments = read_window_arguments(call, command);
  if (!arguments)
    return arguments.take_error();
  NativeWindow* window = app.native_window(arguments->label);
  if (window == nullptr)
    return fail(std::string(kWindowNotFound));
  return command.run(WindowTarget{app, arguments->label, *window, arguments->x, arguments->y});
}

}  // namespace

Result<void> WindowModule::initialise(AppHandle app) {
  m_app = app;
  return success();
}

bool WindowModule::handle(bridge::CommandCall& call) {
  if (call.command == kGetAllWindows) {
    if (!m_app.valid())
      return false;
    run_on_worker(m_app, call, [app = m_app](const bridge::CommandCall&) -> Result<Json> {
      return Json(app.window_labels());
    });
    return true;
  }
  const WindowCommand* command = find_window_command(call.command);
  if (command == nullptr || !m_app.valid())
    return false;
  // Never on a worker: a worker waiting for the main thread is one the other commands lack.
  run_on_main(m_app, call, [app = m_app, command](const bridge::CommandCall& owned) {
    return run_window_command(app, *command, owned);
  });
  return true;
}

std::string WindowModule::page_script() const {
  return bridge::window_service_script(m_os_name);
}

}  // namespace tarnwick::shell
