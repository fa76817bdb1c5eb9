// The base directories that pages name by number when they ask the `path` module where a kind
// of file belongs, and where each lies on this system.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "shell/modules/path_text.h"
#include "shell/platform.h"

namespace tarnwick::shell {

// The numbers pages send. The App* directories are the application's own folders below the
// user's: the base folder followed by the application's identifier.
enum class BaseDirectory : std::uint32_t {
  kAudio = 1,
  kCache = 2,
  kConfig = 3,
  kData = 4,
  kLocalData = 5,
  kDocument = 6,
  kDownload = 7,
  kPicture = 8,
  kPublic = 9,
  kVideo = 10,
  kResource = 11,
  kTemp = 12,
  kAppConfig = 13,
  kAppData = 14,
  kAppLocalData = 15,
  kAppCache = 16,
  kAppLog = 17,
  kDesktop = 18,
  kExecutable = 19,
  kFont = 20,
  kHome = 21,
  kRuntime = 22,
  kTemplate = 23,
};

// The directory with this number, or nothing for a number no directory has.
std::optional<BaseDirectory> base_directory_from_number(std::uint32_t number);

// Where the directory lies: from the system's folders, the executable's folder (Resource) and
// the application's identifier. Fails with "the <name> directory is not known on this system"
// when the system has no such folder. Any thread.
Result<std::string> locate_base_directory(BaseDirectory directory, const SystemInfo& system,
                                          PathStyle style, std::string_view identifier);

}  // namespace tarnwick::shell
