// The "path" module: path arithmetic and the places of the user's folders for pages. Its page
// script sets the bridge's `plugins.path` (separator and delimiter of the OS). The commands
// follow the rules of the system the program is built for (Windows paths on "windows", POSIX
// paths otherwise) and answer at once:
//   resolve_directory {directory, path?}  a base directory (base_directory.h) with `path` below
//   resolve {paths}, join {paths}, normalize {path}, dirname {path}, extname {path},
//   basename {path, ext?}, is_absolute {path}   see path_text.h.
#pragma once

#include <string>
#include <string_view>

#include "shell/service_module.h"

namespace tarnwick::shell {

// handle(), page_script() and initialise() run on the main thread; the commands keep no state
// and answer on the thread that dispatches them.
class PathModule : public ServiceModule {
 public:
  // `os_name` as the page scripts are told it: "windows" or "linux".
  explicit PathModule(std::string os_name) : m_os_name(std::move(os_name)) {}
  std::string_view name() const override { return "path"; }
  bool handle(bridge::CommandCall& call) override;
  std::string page_script() const override;
  Result<void> initialise(AppHandle app) override;

 private:
  std::string m_os_name;
  AppHandle m_app;  // set by initialise()
};

}  // namespace tarnwick::shell
