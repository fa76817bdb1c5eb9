/*
 * Reads an image file for a page, but only from below a set of folders. locate_image_folders()
 * collects those folders; read_image_file() then resolves the path, tests it against them, checks
 * type and size, and loads the content. The order counts: a path is resolved before it is
 * compared, and compared before the file's type and size are looked up.
 */
#include "shell/modules/image_file_access.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "base/system_error_text.h"
#include "shell/modules/base_directory.h"

namespace tarnwick::shell {
namespace {

namespace fs = std::filesystem;

constexpr std::array kDataFolders = {BaseDirectory::kAppData, BaseDirectory::kAppLocalData,
                                     BaseDirectory::kAppCache, BaseDirectory::kAppConfig};

fs::path path_from_utf8(std::string_view text) {
  return fs::path(std::u8string(text.begin(), text.end()));
}

std::string quoted(std::string_view path) {
  return "`" + std::string(path) + "`";
}

Error not_allowed(std::string_view path) {
  return fail("reading " + quoted(path) +
              " is not allowed: images are read only from the application's resource and data "
              "folders");
}

// The folder with links followed, when it can be resolved at all.
std::optional<fs::path> resolved_folder(std::string_view folder) {
  std::error_code error;
  // weakly_canonical() also accepts a path whose last parts do not exist, so a folder that has not
  // been created yet still resolves.
  fs::path resolved = fs::weakly_canonical(path_from_utf8(folder), error);
  if (error || resolved.empty())
    return std::nullopt;
  return resolved;
}

// Whether `candidate` names something below `folder` (both resolved).
bool lies_inside(const fs::path& candidate, const fs::path& folder) {
  // Compares whole path components: seen from /data/app, /data/app/a.png is "a.png", but
  // /data/apple/a.png is "../apple/a.png" and is refused. An empty result means there is no
  // relative path, and "." is the folder itself.
  const fs::path relative = candidate.lexically_relative(folder);
  if (relative.empty() || relative == ".")
    return false;
  return *relative.begin() != "..";
}

bool allowed(const fs::path& candidate, const ImageFolders& folders) {
  if (folders.resource) {
    auto folder = resolved_folder(*folders.resource);
    if (folder && lies_inside(candidate, *folder))
      return true;
  }
  for (const std::string& data : folders.data) {
    auto folder = resolved_folder(data);
    if (folder && lies_inside(candidate, *folder))
      return true;
  }
  return false;
}

}  // namespace

ImageFolders locate_image_folders(const SystemInfo& system, PathStyle style,
                                  std::string_view identifier) {
  ImageFolders folders;
  if (auto resource = locate_base_directory(BaseDirectory::kResource, system, style, identifier)) {
    folders.resource = std::move(resource).value();
  }
  for (BaseDirectory directory : kDataFolders) {
    // A folder that cannot be located is left out, which narrows what may be read and raises no
    // error.
    auto folder = locate_base_directory(directory, system, style, identifier);
    if (folder)
      folders.data.push_back(std::move(folder).value());
  }
  return folders;
}

Result<bridge::Bytes> read_image_file(std::string_view path, const ImageFolders& folders,
                                      std::uint64_t max_bytes) {
  fs::path candidate = path_from_utf8(path);
  // A relative path is taken from the resource folder, not from the working directory; when that
  // folder is unknown the path is refused.
  if (!candidate.is_absolute()) {
    if (!folders.resource)
      return not_allowed(path);
    candidate = path_from_utf8(*folders.resource) / candidate;
  }
  std::error_code error;
  // Links and ".." are resolved here, so that the folder test sees where the path leads.
  const fs::path resolved = fs::weakly_canonical(candidate, error);
  if (error)
    return fail("cannot read image file " + quoted(path) + ": " + system_error_text(error));
  if (!allowed(resolved, folders))
    return not_allowed(path);

  const fs::file_status status = fs::status(resolved, error);
  // Tested before `error`, which may be set as well when the file is missing.
  if (status.type() == fs::file_type::not_found) {
    return fail("image file " + quoted(path) + " was not found");
  }
  if (error)
    return fail("cannot read image file " + quoted(path) + ": " + system_error_text(error));
  if (status.type() != fs::file_type::regular) {
    return fail("image file " + quoted(path) + " is not a regular file");
  }
  const auto too_large = [&](std::uint64_t size) {
    return fail("image file " + quoted(path) + " is too large: " + std::to_string(size) +
                " bytes, at most " + std::to_string(max_bytes));
  };
  const std::uintmax_t size = fs::file_size(resolved, error);
  if (error)
    return fail("cannot read image file " + quoted(path) + ": " + system_error_text(error));
  if (size > max_bytes)
    return too_large(size);

  std::ifstream file(resolved, std::ios::binary);
  if (!file)
    return fail("cannot read image file " + quoted(path) + ": it could not be opened");
  // The file may have grown since its size was taken: read no more than the cap allows.
  bridge::Bytes content(static_cast<std::size_t>(size) + 1);
  file.read(reinterpret_cast<char*>(content.data()), static_cast<std::streamsize>(content.size()));
  // The buffer is one byte larger than the measured size, so reading normally ends at the end of
  // the file with the fail bit set; gcount() tells how much came, and only bad() counts as an
  // error.
  const auto read = static_cast<std::uint64_t>(file.gcount());
  if (file.bad())
    return fail("cannot read image file " + quoted(path) + ": reading failed");
  // With a cap of 100, a file measured at 100 bytes that has since grown delivers 101 and fails
  // here.
  if (read > max_bytes)
    return too_large(read);
  // Cuts off the spare byte, and more if the file has shrunk since it was measured.
  content.resize(static_cast<std::size_t>(read));
  return content;
}

}  // namespace tarnwick::shell
