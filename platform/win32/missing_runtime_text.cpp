/*
 * Builds the dialog text from a single copy of the address, so the link shown and its target
 * cannot differ.
 */
#include "platform/win32/missing_runtime_text.h"

namespace tarnwick::win32 {

std::string missing_runtime_dialog_content() {
  const std::string url(kRuntimeDownloadUrl);
  return "Could not find the WebView2 Runtime.\n\nMake sure it is installed or download it from <a "
         "href=\"" +
         url + "\">" + url +
         "</a>\n\nYou may have it installed on another user account, but it is not available for "
         "this one.\n";
}

}  // namespace tarnwick::win32
