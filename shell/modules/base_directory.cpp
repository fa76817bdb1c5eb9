#include "shell/modules/base_directory.h"

#include <array>
#include <utility>

namespace tarnwick::shell {
namespace {

struct DirectoryName {
  BaseDirectory directory;
  std::string_view name;  // as the failure text names it
};

// This table is also the list of accepted numbers: an enum value without an entry here is refused
// by base_directory_from_number() and appears as "unknown" in the failure text. A new directory
// therefore needs an entry here and a case in system_folder().
constexpr std::array kNames = {
    DirectoryName{BaseDirectory::kAudio, "audio"},
    DirectoryName{BaseDirectory::kCache, "cache"},
    DirectoryName{BaseDirectory::kConfig, "config"},
    DirectoryName{BaseDirectory::kData, "data"},
    DirectoryName{BaseDirectory::kLocalData, "local data"},
    DirectoryName{BaseDirectory::kDocument, "document"},
    DirectoryName{BaseDirectory::kDownload, "download"},
    DirectoryName{BaseDirectory::kPicture, "picture"},
    DirectoryName{BaseDirectory::kPublic, "public"},
    DirectoryName{BaseDirectory::kVideo, "video"},
    DirectoryName{BaseDirectory::kResource, "resource"},
    DirectoryName{BaseDirectory::kTemp, "temp"},
    DirectoryName{BaseDirectory::kAppConfig, "app config"},
    DirectoryName{BaseDirectory::kAppData, "app data"},
    DirectoryName{BaseDirectory::kAppLocalData, "app local data"},
    DirectoryName{BaseDirectory::kAppCache, "app cache"},
    DirectoryName{BaseDirectory::kAppLog, "app log"},
    DirectoryName{BaseDirectory::kDesktop, "desktop"},
    DirectoryName{BaseDirectory::kExecutable, "executable"},
    DirectoryName{BaseDirectory::kFont, "font"},
    DirectoryName{BaseDirectory::kHome, "home"},
    DirectoryName{BaseDirectory::kRuntime, "runtime"},
    DirectoryName{BaseDirectory::kTemplate, "template"},
};

std::string_view name_of(BaseDirectory directory) {
  for (const DirectoryName& entry : kNames) {
    if (entry.directory == directory)
      return entry.name;
  }
  return "unknown";
}

// The system folder a directory is, or is below; the App* directories name their base.
std::optional<std::string> system_folder(BaseDirectory directory, const SystemInfo& system,
                                         PathStyle style) {
  switch (directory) {
    case BaseDirectory::kAudio:
      return system.known_folder(KnownFolder::kMusic);
    case BaseDirectory::kCache:
    case BaseDirectory::kAppCache:
      return system.known_folder(KnownFolder::kCache);
    case BaseDirectory::kConfig:
    case BaseDirectory::kAppConfig:
      return system.known_folder(KnownFolder::kConfig);
    case BaseDirectory::kData:
    case BaseDirectory::kAppData:
      return system.known_folder(KnownFolder::kData);
    case BaseDirectory::kLocalData:
    case BaseDirectory::kAppLocalData:
    case BaseDirectory::kAppLog:
      return system.local_data_folder();
    case BaseDirectory::kDocument:
      return system.known_folder(KnownFolder::kDocuments);
    case BaseDirectory::kDownload:
      return system.known_folder(KnownFolder::kDownloads);
    case BaseDirectory::kPicture:
      return system.known_folder(KnownFolder::kPictures);
    case BaseDirectory::kPublic:
      return system.known_folder(KnownFolder::kPublic);
    case BaseDirectory::kVideo:
      return system.known_folder(KnownFolder::kVideos);
    case BaseDirectory::kResource: {
      auto executable = system.executable_path();
      if (!executable)
        return std::nullopt;
      auto folder = parent_path(style, *executable);
      if (!folder)
        return std::nullopt;
      return std::move(folder).value();
    }
    case BaseDirectory::kTemp:
      return system.known_folder(KnownFolder::kTemp);
    case BaseDirectory::kDesktop:
      return system.known_folder(KnownFolder::kDesktop);
    case BaseDirectory::kExecutable:
      return system.known_folder(KnownFolder::kExecutables);
    case BaseDirectory::kFont:
      return system.known_folder(KnownFolder::kFonts);
    case BaseDirectory::kHome:
      return system.known_folder(KnownFolder::kHome);
    case BaseDirectory::kRuntime:
      return system.known_folder(KnownFolder::kRuntime);
    case BaseDirectory::kTemplate:
      return system.known_folder(KnownFolder::kTemplates);
  }
  return std::nullopt;
}

}  // namespace

std::optional<BaseDirectory> base_directory_from_number(std::uint32_t number) {
  for (const DirectoryName& entry : kNames) {
    if (static_cast<std::uint32_t>(entry.directory) == number)
      return entry.directory;
  }
  return std::nullopt;
}

Result<std::string> locate_base_directory(BaseDirectory directory, const SystemInfo& system,
                                          PathStyle style, std::string_view identifier) {
  const std::optional<std::string> folder = system_folder(directory, system, style);
  if (!folder) {
    return fail("the " + std::string(name_of(directory)) +
                " directory is not known on this system");
  }
  switch (directory) {
    case BaseDirectory::kAppConfig:
    case BaseDirectory::kAppData:
    case BaseDirectory::kAppLocalData:
    case BaseDirectory::kAppCache:
      return join_paths(style, {*folder, std::string(identifier)});
    case BaseDirectory::kAppLog:
      return join_paths(style, {*folder, std::string(identifier), "logs"});
    default:
      return normalize_path(style, *folder);
  }
}

}  // namespace tarnwick::shell
