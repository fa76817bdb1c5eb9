#include "platform/win32/win32_system_info.h"

// <windows.h> comes first: the other system headers build on it.
// clang-format off
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>
// clang-format on

#include <string>

#include "platform/win32/support/error_text.h"
#include "platform/win32/support/wide_text.h"
#include "platform/win32/win32_os_version.h"

namespace tarnwick::win32 {
namespace {

std::optional<std::string> folder_path(REFKNOWNFOLDERID id) {
  wchar_t* path = nullptr;
  const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path);
  std::optional<std::string> answer;
  if (SUCCEEDED(result) && path != nullptr)
    answer = to_utf8(path);
  CoTaskMemFree(path);
  return answer;
}

}  // namespace

std::optional<std::string> Win32SystemInfo::known_folder(shell::KnownFolder folder) const {
  using shell::KnownFolder;
  switch (folder) {
    case KnownFolder::kHome:
      return folder_path(FOLDERID_Profile);
    case KnownFolder::kConfig:
    case KnownFolder::kData:
      return folder_path(FOLDERID_RoamingAppData);
    case KnownFolder::kCache:
      return folder_path(FOLDERID_LocalAppData);
    case KnownFolder::kTemp: {
      wchar_t buffer[MAX_PATH + 1];
      const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
      if (length == 0 || length > MAX_PATH)
        return std::nullopt;
      std::wstring path(buffer, length);
      if (!path.empty() && path.back() == L'\\')
        path.pop_back();
      return to_utf8(path);
    }
    case KnownFolder::kDesktop:
      return folder_path(FOLDERID_Desktop);
    case KnownFolder::kDocuments:
      return folder_path(FOLDERID_Documents);
    case KnownFolder::kDownloads:
      return folder_path(FOLDERID_Downloads);
    case KnownFolder::kPictures:
      return folder_path(FOLDERID_Pictures);
    case KnownFolder::kMusic:
      return folder_path(FOLDERID_Music);
    case KnownFolder::kVideos:
      return folder_path(FOLDERID_Videos);
    case KnownFolder::kPublic:
      return folder_path(FOLDERID_Public);
    case KnownFolder::kTemplates:
      return folder_path(FOLDERID_Templates);
    case KnownFolder::kFonts:
      return folder_path(FOLDERID_Fonts);
    case KnownFolder::kRuntime:
    case KnownFolder::kExecutables:
      return std::nullopt;  // Windows has no such folders
  }
  return std::nullopt;
}

std::string Win32SystemInfo::os_version() const {
  const OsVersion version = win32::os_version();
  return std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
         std::to_string(version.build);
}

std::optional<std::string> Win32SystemInfo::local_data_folder() const {
  return folder_path(FOLDERID_LocalAppData);
}

Result<std::string> Win32SystemInfo::executable_path() const {
  std::wstring buffer(MAX_PATH, L'\0');
  while (true) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0)
      return fail(last_error_text());
    if (length < buffer.size()) {
      buffer.resize(length);
      return to_utf8(buffer);
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace tarnwick::win32
