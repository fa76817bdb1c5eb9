// A grant: which windows, web views and pages get which permissions. The access table is the
// expansion of the grants through the permission catalogue.
#pragma once

#include <string>
#include <vector>

namespace tarnwick::config {

// One grant before expansion. Window and web view entries are label patterns (see
// base/glob.h). With no remote URL patterns the grant holds for local pages only; with some it
// holds for remote pages whose address matches one of them, and not for local pages. A plain
// value; any thread.
struct AccessGrant {
  std::vector<std::string> windows = {};
  std::vector<std::string> webviews = {};
  std::vector<std::string> remote_urls = {};
  std::vector<std::string> permissions = {};  // identifiers such as "core:window:allow-show"
};

// The application's one grant: local pages in windows "main" and "mini" get the core default
// sets, the notification service's default set, opening links, showing, hiding and focusing
// windows, and creating new windows.
AccessGrant application_grant();

}  // namespace tarnwick::config
