#include "platform/headless/headless_system_info.h"

namespace tarnwick::headless {

std::string HeadlessSystemInfo::os_name() const {
  std::lock_guard lock(m_mutex);
  return m_os_name;
}

std::string HeadlessSystemInfo::os_version() const {
  std::lock_guard lock(m_mutex);
  return m_os_version;
}

std::optional<std::string> HeadlessSystemInfo::local_data_folder() const {
  std::lock_guard lock(m_mutex);
  return m_local_data_folder;
}

Result<std::string> HeadlessSystemInfo::executable_path() const {
  std::lock_guard lock(m_mutex);
  return m_executable_path;
}

std::optional<std::string> HeadlessSystemInfo::known_folder(shell::KnownFolder folder) const {
  std::lock_guard lock(m_mutex);
  auto found = m_known_folders.find(folder);
  if (found == m_known_folders.end())
    return std::nullopt;
  return found->second;
}

void HeadlessSystemInfo::set_os_name(std::string name) {
  std::lock_guard lock(m_mutex);
  m_os_name = std::move(name);
}

void HeadlessSystemInfo::set_os_version(std::string version) {
  std::lock_guard lock(m_mutex);
  m_os_version = std::move(version);
}

void HeadlessSystemInfo::set_local_data_folder(std::optional<std::string> folder) {
  std::lock_guard lock(m_mutex);
  m_local_data_folder = std::move(folder);
}

void HeadlessSystemInfo::set_executable_path(std::string path) {
  std::lock_guard lock(m_mutex);
  m_executable_path = std::move(path);
}

void HeadlessSystemInfo::set_known_folder(shell::KnownFolder folder,
                                          std::optional<std::string> path) {
  std::lock_guard lock(m_mutex);
  // Passing nullopt removes the entry, so known_folder() reports the folder as unknown again.
  if (path) {
    m_known_folders[folder] = std::move(*path);
  } else {
    m_known_folders.erase(folder);
  }
}

}  // namespace tarnwick::headless
