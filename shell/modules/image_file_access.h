// Which files pages may read as images, and reading them. Pages come from a remote origin, so
// they may not read arbitrary local files: a path is accepted only when, with "." and ".." taken
// back and symbolic links followed, it lies inside the application's resource folder or one of
// its own data folders (app data, app local data, app cache, app config). A relative path is
// taken below the resource folder. Only regular files up to a size cap are read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "bridge/page_call.h"
#include "shell/modules/image_limits.h"
#include "shell/modules/path_text.h"
#include "shell/platform.h"

namespace tarnwick::shell {

// The folders pages may read images from, as the system names them (not yet resolved).
struct ImageFolders {
  std::optional<std::string> resource;  // unset when the system cannot tell it
  std::vector<std::string> data;        // the application's data folders the system knows
};

// The application's resource folder and app data, app local data, app cache and app config
// folders (base_directory.h) on this system. Any thread.
ImageFolders locate_image_folders(const SystemInfo& system, PathStyle style,
                                  std::string_view identifier);

// The content of the file `path` (UTF-8), when the rule above lets pages read it. Texts name the
// path as given:
//   "reading `<path>` is not allowed: images are read only from the application's resource and
//    data folders"
//   "image file `<path>` was not found", "image file `<path>` is not a regular file",
//   "image file `<path>` is too large: <n> bytes, at most <max>",
//   "cannot read image file `<path>`: <reason>".
// Any thread; touches the disk.
Result<bridge::Bytes> read_image_file(std::string_view path, const ImageFolders& folders,
                                      std::uint64_t max_bytes = kMaxEncodedImageBytes);

}  // namespace tarnwick::shell
