// Where a page call comes from, as the access check needs it.
#pragma once

#include <string>
#include <utility>

namespace tarnwick::config {

// The calling page's origin class and address. `local` is true for pages of the application's
// own origin (the frontend base URL's scheme, host and port, or the shell's own protocols);
// `url` is the page's address, which remote entries match against. A plain value; any thread.
struct CallOrigin {
  bool local = false;
  std::string url;

  static CallOrigin local_page(std::string url) { return CallOrigin{true, std::move(url)}; }
  static CallOrigin remote_page(std::string url) { return CallOrigin{false, std::move(url)}; }
};

}  // namespace tarnwick::config
