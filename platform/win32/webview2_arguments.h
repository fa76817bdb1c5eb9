// The browser arguments a WebView2 environment is created with: the program's defaults, or a
// window's own, and remote automation when the web view's rules allow it. No Windows header:
// tested on every build.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::win32 {

// Added to the browser arguments in automation mode (test drivers attach through it).
inline constexpr std::string_view kAutomationArgument = "--remote-debugging-port=9222";
// The program's browser arguments when a window names none: no out-of-process pop-ups for the
// web and PDF viewers, no SmartScreen, and media may start without a user gesture.
inline constexpr std::string_view kDefaultBrowserArguments =
    "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection"
    " --autoplay-policy=no-user-gesture-required";

// The window's own arguments (which replace the defaults) or the defaults, followed by the
// automation argument when `automation` is set. Pure; any thread.
std::string browser_arguments(const std::optional<std::string>& configured, bool automation);

}  // namespace tarnwick::win32
