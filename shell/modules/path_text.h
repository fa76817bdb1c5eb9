// Path arithmetic on text, in the rules of one system, whatever system the program runs on:
// Windows paths (drive letters, UNC shares, "\" and "/" both separators, "\" written) or POSIX
// paths ("/" only). The `path` module answers pages with it; nothing here touches the disk.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace tarnwick::shell {

enum class PathStyle { kWindows, kPosix };

// Windows for the OS name "windows", POSIX for any other.
PathStyle path_style_for(std::string_view os_name);

// Whether the path names a place without a current directory: on POSIX it begins with "/";
// on Windows it has a drive or share and a root ("C:\x", "\\server\share\x"). Any thread.
bool is_absolute_path(PathStyle style, std::string_view path);

// The path with "." parts and doubled separators removed and each ".." taken back against the
// part before it (at the root, ".." stays at the root); "." for an empty result. A trailing
// separator is dropped. Windows output uses "\". Any thread.
std::string normalize_path(PathStyle style, std::string_view path);

// The parts joined in order, then normalized: an absolute part (on Windows, any part with a
// drive or share) starts over; on Windows a part with a root but no drive keeps the drive so
// far. Empty parts are skipped. Any thread.
std::string join_paths(PathStyle style, const std::vector<std::string>& parts);

// The parts joined onto `current_directory`, so that the result is absolute when the current
// directory is. Any thread.
std::string resolve_paths(PathStyle style, std::string_view current_directory,
                          const std::vector<std::string>& parts);

// The path without its last part; fails when it has none ("/", "C:\", ""). Any thread.
Result<std::string> parent_path(PathStyle style, std::string_view path);

// The last part's extension, without the dot; fails when the last part has none (no dot, or
// only a leading one as in ".profile"). Any thread.
Result<std::string> path_extension(PathStyle style, std::string_view path);

// The last part, without `suffix` when it ends with it (and is more than it); fails when the
// path has no last part or the last part is "..". Any thread.
Result<std::string> path_base_name(PathStyle style, std::string_view path,
                                   std::optional<std::string_view> suffix);

}  // namespace tarnwick::shell
