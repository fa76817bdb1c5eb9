// The native settings of a window and of its web view, read from a window entry.
#pragma once

#include "config/window_entry.h"
#include "shell/platform.h"

namespace tarnwick::shell {

// Every window setting of the entry (label, title, sizes, position, flags, theme); the icon is
// left for the caller. Any thread.
WindowAttributes window_attributes_from_entry(const config::WindowEntry& entry);

// The web view settings the entry carries (label, browser arguments, user agent, https scheme,
// drag and drop, devtools, incognito, transparency). The page address, scripts, folders and
// protocols are the caller's. Any thread.
WebViewAttributes webview_attributes_from_entry(const config::WindowEntry& entry);

}  // namespace tarnwick::shell
