// The application id a toast is shown under. Normally the configured identifier; when the
// executable runs from a development build folder ("...\target\debug" or "...\target\release")
// the program gives none, and the toast layer falls back to the PowerShell id, which Windows
// always knows, so that toasts show during development without a registered id. Pure
// functions; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::notifications {

inline constexpr std::string_view kPowerShellAppId =
    "{1AC14E77-02E7-4E5D-B744-2EB1AE5198B7}\\WindowsPowerShell\\v1.0\\powershell.exe";

// Whether the folder holding the executable ends with "\target\debug" or "\target\release"
// (exact letters, backslashes only).
bool is_development_layout(std::string_view executable_path);

// The id the program gives for toasts: the identifier, or none in the development layout.
std::optional<std::string> toast_app_id(std::string_view executable_path,
                                        std::string_view identifier);

// The id a toast is finally shown under: the given one, or the PowerShell id.
std::string effective_toast_app_id(const std::optional<std::string>& app_id);

}  // namespace tarnwick::notifications
