// The backend's private folder for the length of one run. It holds the PNG files that the tray
// host and the notification server read by path: tray icons and the product icon, under names
// the backend makes (never page text). The folder is made with mkdtemp ("tarnwick-XXXXXX",
// mode 0700, a fresh name no one could have prepared) inside $XDG_RUNTIME_DIR when that is a
// private folder of this user (see is_private_folder), else inside the system's temporary
// folder. Removed with everything in it by remove(), and when the object goes.
#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "base/result.h"
#include "shell/platform.h"

namespace tarnwick::gtk {

// Whether `folder` may hold this user's private files: a folder itself (not a symbolic link to
// one), owned by the effective user, that neither its group nor others may write to.
bool is_private_folder(const std::string& folder);

// Any thread; the folder's state is guarded by a lock.
class RuntimeFolder {
 public:
  // Parents from the environment: $XDG_RUNTIME_DIR, and the system's temporary folder.
  RuntimeFolder();
  // `runtime_dir`: the preferred parent (unset: none); `temp_dir`: the parent otherwise.
  RuntimeFolder(std::optional<std::string> runtime_dir, std::string temp_dir);
  ~RuntimeFolder();
  RuntimeFolder(const RuntimeFolder&) = delete;
  RuntimeFolder& operator=(const RuntimeFolder&) = delete;

  // The folder's path; made on first use (and again after remove()).
  Result<std::string> path();

  // Removes the folder and everything in it; nothing when it was never made. The one place
  // where the folder goes: the destructor and the program's end on a signal both call it.
  void remove();

  // Writes `image` as "<name>.png" in the folder and returns the file's full path. `name` is
  // the backend's own (a fixed word or a counter), never text from a page.
  Result<std::string> write_png(const std::string& name, const RgbaImage& image);

  // The first window icon becomes the product icon that notifications show.
  void offer_product_icon(const RgbaImage& image);
  // The product icon file, once a window has given one.
  std::optional<std::string> product_icon_path() const;

 private:
  Result<std::string> make_folder();

  mutable std::mutex m_mutex;
  std::optional<std::string> m_runtime_dir;
  std::string m_temp_dir;
  std::optional<std::string> m_path;  // set while the folder exists
  std::optional<std::string> m_product_icon;
};

}  // namespace tarnwick::gtk
