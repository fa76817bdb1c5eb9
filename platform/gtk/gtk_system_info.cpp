#include "platform/gtk/gtk_system_info.h"

#include <glib.h>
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
  if (uname(&names) != 0)
    return "";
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
  if (home.empty() || !std::filesystem::path(home).is_absolute())
    return std::nullopt;
  return (std::filesystem::path(home) / ".local" / "share").string();
}

// The kernel keeps /proc/self/exe as a link to the running program. A failure carries both text
// and number, such as "No such file or directory (os error 2)".
Result<std::string> GtkSystemInfo::executable_path() const {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    return fail(error.message() + " (os error " + std::to_string(error.value()) + ")");
  }
  return path.string();
}

// ---- known folders ----

namespace {

std::optional<std::string> absolute_folder(const char* path) {
  if (path == nullptr || *path == '\0' || !std::filesystem::path(path).is_absolute()) {
    return std::nullopt;
  }
  return std::string(path);
}

// GLib returns null for a user directory that is not configured, which becomes nullopt here.
std::optional<std::string> special_folder(GUserDirectory directory) {
  return absolute_folder(g_get_user_special_dir(directory));
}

std::optional<std::string> below(std::optional<std::string> base, const char* relative) {
  if (!base)
    return std::nullopt;
  return (std::filesystem::path(*base) / relative).string();
}

}  // namespace

// The switch has no default; a value outside the listed cases falls through to the nullopt at the
// end.
std::optional<std::string> GtkSystemInfo::known_folder(shell::KnownFolder folder) const {
  using shell::KnownFolder;
  switch (folder) {
    case KnownFolder::kHome:
      return absolute_folder(g_get_home_dir());
    case KnownFolder::kConfig:
      return absolute_folder(g_get_user_config_dir());
    case KnownFolder::kData:
      return absolute_folder(g_get_user_data_dir());
    case KnownFolder::kCache:
      return absolute_folder(g_get_user_cache_dir());
    case KnownFolder::kTemp:
      return absolute_folder(g_get_tmp_dir());
    case KnownFolder::kDesktop:
      return special_folder(G_USER_DIRECTORY_DESKTOP);
    case KnownFolder::kDocuments:
      return special_folder(G_USER_DIRECTORY_DOCUMENTS);
    case KnownFolder::kDownloads:
      return special_folder(G_USER_DIRECTORY_DOWNLOAD);
    case KnownFolder::kPictures:
      return special_folder(G_USER_DIRECTORY_PICTURES);
    case KnownFolder::kMusic:
      return special_folder(G_USER_DIRECTORY_MUSIC);
    case KnownFolder::kVideos:
      return special_folder(G_USER_DIRECTORY_VIDEOS);
    case KnownFolder::kPublic:
      return special_folder(G_USER_DIRECTORY_PUBLIC_SHARE);
    case KnownFolder::kTemplates:
      return special_folder(G_USER_DIRECTORY_TEMPLATES);
    // With the data folder at /home/user/.local/share this gives /home/user/.local/share/fonts.
    case KnownFolder::kFonts:
      return below(absolute_folder(g_get_user_data_dir()), "fonts");
    // The variable is read directly because g_get_user_runtime_dir falls back to the cache folder;
    // here an unset variable gives nullopt.
    case KnownFolder::kRuntime:
      return absolute_folder(std::getenv("XDG_RUNTIME_DIR"));
    case KnownFolder::kExecutables:
      return below(absolute_folder(g_get_home_dir()), ".local/bin");
  }
  return std::nullopt;
}

}  // namespace tarnwick::gtk
