// Maps request paths of the stand-in service onto the files of its site folder, and names the
// content type of each file. Pure functions over their arguments; any thread may call them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tarnwick::standin {

// The file-system path, relative to the site folder, that a decoded request path names: "/" gives
// "", "/mini/" gives "mini", "/a//b.css" gives "a/b.css". Fails for a path that does not start with
// a slash or that holds a "." or ".." segment, a backslash or a control character.
Result<std::filesystem::path> site_relative_path(std::string_view request_path);

// The regular file that the relative path names below root: the path itself, or the index.html of
// the folder it names. Nothing when there is no such file, or when the file lies outside root once
// links are resolved.
std::optional<std::filesystem::path> find_site_file(const std::filesystem::path& root,
                                                    const std::filesystem::path& relative);

// The Content-Type header value for a file, chosen by its extension (letter case ignored);
// "application/octet-stream" for an extension not known here.
std::string_view content_type_for(const std::filesystem::path& file);

// The whole content of a file, or a failure naming the file.
Result<std::string> read_file(const std::filesystem::path& file);

}  // namespace tarnwick::standin
