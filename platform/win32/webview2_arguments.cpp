/*
 * Copies the base arguments and appends the automation switch as plain text, without parsing
 * either.
 */
#include "platform/win32/webview2_arguments.h"

namespace tarnwick::win32 {

std::string browser_arguments(const std::optional<std::string>& configured,
                              const char* automation_value) {
  std::string arguments = configured ? *configured : std::string(kDefaultBrowserArguments);
  if (automation_value != nullptr && std::string_view(automation_value) == "true") {
    // A window may configure an empty string, which needs no separator.
    if (!arguments.empty())
      arguments += ' ';
    arguments += kAutomationArgument;
  }
  return arguments;
}

}  // namespace tarnwick::win32
