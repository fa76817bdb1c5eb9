// The web rules of the program's web views: what each of them does by itself with permission
// prompts, new windows, downloads, failed loads, remote control and the answers of its custom
// protocols. Decided here, once, for every web view the shell makes; the backends carry them out.
#pragma once

#include <string_view>

#include "shell/platform.h"

namespace tarnwick::shell {

// The environment variable that lets test drivers attach to the web views (WebView2's remote
// debugging port, WebKit's automation). Only the exact value "true" counts.
inline constexpr char kWebViewAutomationVariable[] = "TARNWICK_WEBVIEW_AUTOMATION";

// Whether the automation variable's value (null when unset) asks for automation. Any thread.
bool automation_requested(const char* variable_value);

// The rules of a web view of this program: every endpoint answer readable across origins ("*"),
// permission prompts denied, new windows refused (links meant for one are opened in the user's
// browser by the page script), downloads cancelled (the program writes nothing but the web
// view's data folder), no engine error page (the shell shows its offline page for a service
// page that cannot be reached, and a blank view for any other), and remote automation only when
// `automation` is set. Any thread.
WebRules program_web_rules(bool automation);

}  // namespace tarnwick::shell
