// The headless backend's system facts: fixed values a test may change.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "shell/platform.h"

namespace tarnwick::headless {

// Any thread; guarded by its own mutex. By default it plays the program's real target: OS
// name "windows", and no local data folder, so no folder is created unless a test names one.
class HeadlessSystemInfo : public shell::SystemInfo {
 public:
  std::string os_name() const override;
  std::string os_version() const override;
  std::optional<std::string> local_data_folder() const override;
  Result<std::string> executable_path() const override;
  // None of them is known unless a test names it.
  std::optional<std::string> known_folder(shell::KnownFolder folder) const override;

  // ---- for tests ----
  void set_os_name(std::string name);
  void set_os_version(std::string version);
  void set_local_data_folder(std::optional<std::string> folder);
  void set_executable_path(std::string path);
  void set_known_folder(shell::KnownFolder folder, std::optional<std::string> path);

 private:
  mutable std::mutex m_mutex;
  std::string m_os_name = "windows";
  std::string m_os_version = "10.0.19045";
  std::optional<std::string> m_local_data_folder;
  std::string m_executable_path = "/opt/tarnwick/tarnwick";
  std::map<shell::KnownFolder, std::string> m_known_folders;
};

}  // namespace tarnwick::headless
