// Entry point of Tarnwick desktop: assembles the application from its pieces in a fixed order
// and hands over to the start-up sequence (src/startup.h), which creates the compiled-in context
// on a thread of its own and runs the event loop. Any failure before the program runs ends it
// with status 101.
#include "shell/builder.h"
#include "shell/platform.h"
#include "src/mini_window.h"
#include "src/services.h"
#include "src/startup.h"
#include "src/tray.h"

int main() {
  using namespace tarnwick;

  shell::Builder builder;
  for (auto& service : app::create_services()) builder.add_service(std::move(service));
  builder.set_command_handler(app::handle_application_command);
  builder.set_setup_hook(app::setup_tray);
  return app::run_application(std::move(builder), shell::create_platform);
}
