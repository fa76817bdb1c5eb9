// The scripts a WebView2 web view runs at document creation. WebView2 runs them in every frame,
// so each one is wrapped in the top-frame guard (scripts/top_frame_guard.js); the first is the
// window.ipc shim over WebView2's message channel (scripts/post_message.js). No Windows header:
// tested on every build.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::win32 {

// `script` made to run in the top-level document only. Pure; any thread.
std::string guard_for_top_frame(std::string_view script);

// The window.ipc shim, then `init_scripts` in their order, each guarded. Pure; any thread.
std::vector<std::string> document_scripts(const std::vector<std::string>& init_scripts);

}  // namespace tarnwick::win32
