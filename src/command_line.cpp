/*
 * Builds the reply to --version or --help as text and leaves printing and exiting to the caller.
 */
#include "src/command_line.h"

#include "tarnwick/build_settings.h"

namespace tarnwick::app {

// Only the first argument is compared, so args must not begin with the program name. "--version
// --help" gives the version; "x --help" gives nothing.
std::optional<std::string> informational_output(std::span<const std::string_view> args) {
  if (args.empty())
    return std::nullopt;
  const std::string version = "Tarnwick desktop " + std::string(build::kProjectVersion);
  if (args.front() == "--version")
    return version + "\n";
  if (args.front() != "--help")
    return std::nullopt;
  return version +
         " (鷺影 台股到價提醒)\n"
         "\n"
         "usage: tarnwick [--version | --help]\n"
         "\n"
         "Shows the price-alert service at " +
         std::string(build::kServiceOrigin) +
         " in a window and keeps an icon\n"
         "in the notification area. It needs a graphical desktop session (on Linux an X11 or\n"
         "Wayland display). Quit with the tray icon's menu: 結束 (Quit).\n"
         "\n"
         "  --version   print the version and exit\n"
         "  --help      print this text and exit\n"
         "\n"
         "Other arguments are ignored.\n";
}

}  // namespace tarnwick::app
