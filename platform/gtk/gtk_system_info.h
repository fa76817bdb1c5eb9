// Facts about a Linux system, from the environment, uname and /proc.
#pragma once

#include "shell/platform.h"

namespace tarnwick::gtk {

// Any thread; holds no state.
class GtkSystemInfo : public shell::SystemInfo {
 public:
  std::string os_name() const override { return "linux"; }
  // The kernel release, e.g. "6.1.0-18-amd64".
  std::string os_version() const override;
  // $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
  std::optional<std::string> local_data_folder() const override;
  Result<std::string> executable_path() const override;
  // The XDG folders as GLib reads them (user-dirs.dirs included).
  std::optional<std::string> known_folder(shell::KnownFolder folder) const override;
};

}  // namespace tarnwick::gtk
