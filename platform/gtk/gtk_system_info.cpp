#include "platform/gtk/gtk_system_info.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace tarnwick::gtk {

std::string GtkSystemInfo::os_version() const {
  utsname names{};
  if (uname(&names) != 0) return "";
  return names.release;
}

std::optional<std::string> GtkSystemInfo::local_data_folder() const {
  if (const char* data_home = std::getenv("XDG_DATA_HOME");
      data_home != nullptr && std::filesystem::path(data_home).is_absolute()) {
    return std::string(data_home);
  }
  std::string home;
  if (const char* variable = std::getenv("HOME"); variable != nullptr && *variable != '\0') {
    home = variable;
  } else if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir) {
    home = entry->pw_dir;
  }
  if (home.empty() || !std::filesystem::path(home).is_absolute()) return std::nullopt;
  return (std::filesystem::path(home) / ".local" / "share").string();
}

Result<std::string> GtkSystemInfo::executable_path() const {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    return fail(error.message() + " (os error " + std::to_string(error.value()) + ")");
  }
  return path.string();
}

}  // namespace tarnwick::gtk
