/*
 * Picks a toast's application id in two steps: a development build path gives none, any other path
 * the configured identifier, and a missing id then becomes the PowerShell one.
 */
#include "services/notifications/toast_app_id.h"

namespace tarnwick::notifications {
namespace {

bool ends_with(std::string_view text, std::string_view end) {
  // The size test comes first because the subtraction would wrap for a shorter text and make
  // substr throw.
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

bool is_development_layout(std::string_view executable_path) {
  const std::size_t last_separator = executable_path.find_last_of("\\/");
  if (last_separator == std::string_view::npos)
    return false;
  const std::string_view folder = executable_path.substr(0, last_separator);
  // The leading backslash demands a whole folder name: "C:\app\target\debug" matches,
  // "C:\mytarget\debug" does not.
  return ends_with(folder, "\\target\\debug") || ends_with(folder, "\\target\\release");
}

std::optional<std::string> toast_app_id(std::string_view executable_path,
                                        std::string_view identifier) {
  if (is_development_layout(executable_path))
    return std::nullopt;
  return std::string(identifier);
}

std::string effective_toast_app_id(const std::optional<std::string>& app_id) {
  return app_id ? *app_id : std::string(kPowerShellAppId);
}

}  // namespace tarnwick::notifications
