// What a page may ask of a window it creates with create_webview_window, beyond what any window
// entry may hold. The program's own windows come from its configuration and are not checked
// here; a page's window stays inside the program's walls:
//   - its data folder is the program's own or a named folder inside it (one safe name);
//   - it gets no browser arguments, proxy or developer tools from the page;
//   - its page is an http or https address (relative ones resolve against the service), never
//     a file, data, javascript or blob URL, nor the program's own protocol.
#pragma once

#include "base/result.h"
#include "base/url.h"
#include "config/window_entry.h"

namespace tarnwick::shell {

// Succeeds when a page may have `entry` built; otherwise fails with a text that names the
// refused field. `frontend_base` resolves relative page URLs. Any thread.
Result<void> check_page_window_entry(const config::WindowEntry& entry, const Url& frontend_base);

}  // namespace tarnwick::shell
