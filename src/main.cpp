// Entry point of Tarnwick desktop: assembles the application from its pieces in a fixed order
// and hands over to the start-up sequence (src/startup.h), which creates the compiled-in context
// on a thread of its own and runs the event loop. Any failure before the program runs ends it
// with status 101.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "shell/builder.h"
#include "shell/platform.h"
#include "src/command_line.h"
#include "src/mini_window.h"
#include "src/services.h"
#include "src/startup.h"
#include "src/tray.h"

namespace {

int start() {
  using namespace tarnwick;

  if (auto system = shell::check_system_requirements(); !system)
    app::stop_startup("Tarnwick desktop cannot start: " + system.error());
  shell::Builder builder;
  for (auto& service : app::create_services())
    builder.add_service(std::move(service));
  builder.set_command_handler(app::handle_application_command);
  builder.set_setup_hook(app::setup_tray);
  return app::run_application(std::move(builder), shell::create_platform);
}

}  // namespace

// Windows builds link with -municode, whose entry is wmain; a GUI program there reads no
// arguments. Elsewhere --version and --help answer before anything needs the display, and every
// other argument is ignored.
#if defined(_WIN32)
int wmain() {
  return start();
}
#else
int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (auto text = tarnwick::app::informational_output(args)) {
    std::fputs(text->c_str(), stdout);
    return 0;
  }
  return start();
}
#endif
