#include "platform/win32/webview2_arguments.h"

namespace tarnwick::win32 {

std::string browser_arguments(const std::optional<std::string>& configured, bool automation) {
  std::string arguments = configured ? *configured : std::string(kDefaultBrowserArguments);
  if (automation) {
    if (!arguments.empty())
      arguments += ' ';
    arguments += kAutomationArgument;
  }
  return arguments;
}

}  // namespace tarnwick::win32
