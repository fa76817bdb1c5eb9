#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/system_error_text.h"

namespace tarnwick {
namespace {

// What FormatMessageW says for `code`, in UTF-8, without the closing line break.
std::string windows_text(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring wide(buffer, length);
  LocalFree(buffer);
  while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' '))
    wide.pop_back();
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                        nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), bytes,
                      nullptr, nullptr);
  return text;
}

TEST(SystemErrorText, WindowsErrorsAndTheErrnoValuesStandingForThemGetTheSystemsText) {
  struct Case {
    std::error_code error;
    DWORD windows_code;
  };
  const Case cases[] = {
      {{ERROR_ACCESS_DENIED, std::system_category()}, ERROR_ACCESS_DENIED},
      {{ERROR_SHARING_VIOLATION, std::system_category()}, ERROR_SHARING_VIOLATION},
      {{ENOENT, std::generic_category()}, ERROR_PATH_NOT_FOUND},
      {{EACCES, std::generic_category()}, ERROR_ACCESS_DENIED},
      {{ENOSPC, std::generic_category()}, ERROR_DISK_FULL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error.message());
    const std::string expected = windows_text(c.windows_code);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(system_error_text(c.error),
              expected + " (os error " + std::to_string(c.windows_code) + ")");
  }
}

TEST(SystemErrorText, ErrnoValuesWithoutAWindowsErrorKeepTheLibrarysText) {
  const std::error_code error(EDOM, std::generic_category());
  EXPECT_EQ(system_error_text(error), error.message());
}

TEST(SystemErrorText, AFolderThatCannotBeCreatedIsDescribedBySystemText) {
  // A folder below a plain file cannot exist.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / "tarnwick-system-error-text-test";
  std::ofstream(file) << "x";
  std::error_code error;
  std::filesystem::create_directories(file / "sub", error);
  std::filesystem::remove(file);
  ASSERT_TRUE(error);
  const std::string text = system_error_text(error);
  EXPECT_NE(text.find(" (os error "), std::string::npos) << text;
  EXPECT_NE(text, error.message());
}

}  // namespace
}  // namespace tarnwick
