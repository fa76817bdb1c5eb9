// The backend's private folder for the length of one run: "$XDG_RUNTIME_DIR/tarnwick-<pid>"
// (the system's temporary folder when there is no runtime folder). It holds the PNG files that
// the tray host and the notification server read by path: tray icons and the product icon.
// Removed with everything in it when the object goes.
#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "base/result.h"
#include "shell/platform.h"

namespace tarnwick::gtk {

// Any thread; the product icon is guarded by a lock.
class RuntimeFolder {
 public:
  RuntimeFolder();
  ~RuntimeFolder();
  RuntimeFolder(const RuntimeFolder&) = delete;
  RuntimeFolder& operator=(const RuntimeFolder&) = delete;

  // The folder's path; created on first use.
  Result<std::string> path();

  // Writes `image` as "<name>.png" in the folder and returns the file's full path.
  Result<std::string> write_png(const std::string& name, const shell::RgbaImage& image);

  // The first window icon becomes the product icon that notifications show.
  void offer_product_icon(const shell::RgbaImage& image);
  // The product icon file, once a window has given one.
  std::optional<std::string> product_icon_path() const;

 private:
  mutable std::mutex m_mutex;
  std::string m_path;
  bool m_created = false;
  std::optional<std::string> m_product_icon;
};

}  // namespace tarnwick::gtk
