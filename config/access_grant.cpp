/*
 * Spells out the grant as constants; empty remote_urls limits it to local pages, and with no web
 * view patterns the window labels alone decide.
 */
#include "config/access_grant.h"

namespace tarnwick::config {

AccessGrant application_grant() {
  return AccessGrant{
      .windows = {"main", "mini"},
      .webviews = {},
      .remote_urls = {},
      .permissions = {"core:default", "notification:default", "shell:allow-open",
                      "core:window:allow-show", "core:window:allow-hide",
                      "core:window:allow-set-focus", "core:webview:allow-create-webview-window"},
  };
}

}  // namespace tarnwick::config
