// Entry point of Tarnwick desktop: assembles the application from its pieces in a fixed order,
// creates the compiled-in context on a thread of its own, and hands over to the event loop.
// Any failure before the program runs ends it with status 101.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/application_context.h"
#include "shell/builder.h"
#include "shell/platform.h"
#include "shell/stack_thread.h"
#include "src/command_line.h"
#include "src/mini_window.h"
#include "src/services.h"
#include "src/tray.h"

namespace {

constexpr std::size_t kContextThreadStackBytes = 8 * 1024 * 1024;
constexpr int kStartupFailureStatus = 101;

[[noreturn]] void stop(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  std::_Exit(kStartupFailureStatus);
}

// Runs context creation on a thread with an 8 MiB stack and takes the context back.
tarnwick::config::ApplicationContext create_context_on_its_own_thread() {
  std::optional<tarnwick::Result<tarnwick::config::ApplicationContext>> created;
  auto spawned = tarnwick::shell::run_on_thread_with_stack(
      kContextThreadStackBytes, "tarnwick-generated-context",
      [&created] { created.emplace(tarnwick::config::create_application_context()); });
  if (!spawned) stop("unable to create thread with 8MiB stack: " + spawned.error());
  if (!created || !*created) {
    stop("the generated context failed during creation: " +
         (created ? created->error() : std::string("no context was handed back")));
  }
  return std::move(*created).value();
}

}  // namespace

#if defined(_WIN32)
// Windows programs built with -municode start at wmain; a GUI program there reads no arguments.
int wmain() {
#else
int main(int argc, char** argv) {
#endif
  using namespace tarnwick;

#if !defined(_WIN32)
  // --version and --help answer before anything needs the display.
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (auto text = app::informational_output(args)) {
    std::fputs(text->c_str(), stdout);
    return 0;
  }
#endif

  shell::Builder builder;
  for (auto& service : app::create_services()) builder.add_service(std::move(service));
  builder.set_command_handler(app::handle_application_command);
  builder.set_setup_hook(app::setup_tray);

  config::ApplicationContext context = create_context_on_its_own_thread();

  auto platform = shell::create_platform();
  if (!platform) stop("error while running Tarnwick desktop: " + platform.error());
  auto application = builder.build(std::move(context), **platform);
  if (!application) stop("error while running Tarnwick desktop: " + application.error());

  auto exit_status = (*application)->run();
  if (!exit_status) stop(exit_status.error());
  return *exit_status;
}
