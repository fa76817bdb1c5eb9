#include "platform/gtk/gtk_launcher.h"

#include <gio/gio.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace tarnwick::gtk {
namespace {

std::string os_error_text(int code) {
  return std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")";
}

// The errno behind a spawn failure, when GLib names one.
int errno_of_spawn_error(const GError* error) {
  if (error->domain != G_SPAWN_ERROR)
    return 0;
  switch (error->code) {
    case G_SPAWN_ERROR_NOENT:
      return ENOENT;
    case G_SPAWN_ERROR_ACCES:
      return EACCES;
    case G_SPAWN_ERROR_PERM:
      return EPERM;
    case G_SPAWN_ERROR_NOEXEC:
      return ENOEXEC;
    case G_SPAWN_ERROR_ISDIR:
      return EISDIR;
    case G_SPAWN_ERROR_NAMETOOLONG:
      return ENAMETOOLONG;
    case G_SPAWN_ERROR_NOMEM:
      return ENOMEM;
    case G_SPAWN_ERROR_TOO_BIG:
      return E2BIG;
    default:
      return 0;
  }
}

// The error text of a failed open: the system's text and code when there is one, else GLib's.
std::string describe(GError* error) {
  const int code = errno_of_spawn_error(error);
  std::string text = code != 0 ? os_error_text(code) : std::string(error->message);
  g_error_free(error);
  return text;
}

}  // namespace

Result<void> GtkLauncher::open(std::string_view target, std::optional<std::string_view> program) {
  const std::string link(target);
  GError* error = nullptr;
  if (program) {
    const std::string executable(*program);
    if (executable.empty())
      return fail(os_error_text(ENOENT));
    char* argv[] = {const_cast<char*>(executable.c_str()), const_cast<char*>(link.c_str()),
                    nullptr};
    if (!g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr,
                       &error)) {
      return fail(describe(error));
    }
    return success();
  }

  // A bare path has no scheme: it is opened as a file.
  std::string uri = link;
  if (g_uri_peek_scheme(link.c_str()) == nullptr) {
    GFile* file = g_file_new_for_path(link.c_str());
    char* file_uri = g_file_get_uri(file);
    uri = file_uri;
    g_free(file_uri);
    g_object_unref(file);
  }
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) {
    return fail(describe(error));
  }
  return success();
}

}  // namespace tarnwick::gtk
