/*
 * Two stateless lookups that turn WebView2's raw numbers and key states into the shell's terms.
 */
#include "platform/win32/webview2_events.h"

namespace tarnwick::win32 {

bool is_network_failure(int web_error_status) {
  switch (static_cast<WebErrorStatus>(web_error_status)) {
    case WebErrorStatus::kServerUnreachable:
    case WebErrorStatus::kTimeout:
    case WebErrorStatus::kConnectionAborted:
    case WebErrorStatus::kConnectionReset:
    case WebErrorStatus::kDisconnected:
    case WebErrorStatus::kCannotConnect:
    case WebErrorStatus::kHostNameNotResolved:
      return true;
    // Numbers outside the enum land here too.
    default:
      return false;
  }
}

std::optional<bool> reload_request_for_key(unsigned virtual_key, bool control, bool shift,
                                           bool alt) {
  // Tested first: AltGr arrives as Ctrl+Alt, so AltGr+R stays with the page.
  if (alt)
    return std::nullopt;
  // Shift+F5 matches neither test and ends up unset.
  if (virtual_key == kVirtualKeyF5 && !shift)
    return control;
  if (virtual_key == kVirtualKeyR && control)
    return shift;
  return std::nullopt;
}

}  // namespace tarnwick::win32
