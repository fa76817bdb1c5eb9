// The words of the dialog shown when no WebView2 runtime is installed, and the failure that
// follows it. No Windows header: tested on every build.
#pragma once

#include <string>
#include <string_view>

namespace tarnwick::win32 {

// Microsoft's public download page for the WebView2 runtime.
inline constexpr std::string_view kRuntimeDownloadUrl =
    "https://developer.microsoft.com/en-us/microsoft-edge/webview2/";
// The title of the error dialogs: the missing runtime and start-up failures.
inline constexpr std::string_view kErrorDialogTitle = "Error";
// The web view creation fails with this once the dialog is closed.
inline constexpr std::string_view kMissingRuntimeFailure =
    "Could not find the webview runtime, make sure it is installed";

// The dialog's content with the download address as a task-dialog hyperlink (same address as
// link text and target). Pure; any thread.
std::string missing_runtime_dialog_content();

}  // namespace tarnwick::win32
