// Facts about the Windows system: known folders (SHGetKnownFolderPath), the executable's path,
// the version as RtlGetVersion reports it.
#pragma once

#include "shell/platform.h"

namespace tarnwick::win32 {

// Any thread; holds no state.
class Win32SystemInfo : public shell::SystemInfo {
 public:
  std::optional<std::string> known_folder(shell::KnownFolder folder) const override;
  std::string os_name() const override { return "windows"; }
  std::string os_version() const override;
  std::optional<std::string> local_data_folder() const override;
  Result<std::string> executable_path() const override;
};

}  // namespace tarnwick::win32
