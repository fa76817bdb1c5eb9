// The system's words for Win32 error codes and HRESULTs, run under Wine.
#include "platform/win32/support/error_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnwick::win32 {
namespace {

TEST(ErrorText, CodesAreWordedAsTheSystemsMessageThenTheCode) {
  struct Case {
    const char* name;
    std::string text;
    DWORD code;
    const char* code_part;
  };
  const Case cases[] = {
      {"Win32 error", win32_error_text(ERROR_ACCESS_DENIED), ERROR_ACCESS_DENIED, "(os error 5)"},
      {"Win32 error", win32_error_text(ERROR_FILE_NOT_FOUND), ERROR_FILE_NOT_FOUND, "(os error 2)"},
      {"HRESULT", hresult_text(E_ACCESSDENIED), static_cast<DWORD>(E_ACCESSDENIED),
       "(HRESULT 0x80070005)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string message = system_message(c.code);
    ASSERT_FALSE(message.empty());
    EXPECT_NE(message.back(), '\n');
    EXPECT_NE(message.back(), ' ');
    EXPECT_EQ(c.text, message + " " + c.code_part);
  }
}

TEST(ErrorText, ACodeTheSystemHasNoWordsForKeepsTheCode) {
  constexpr DWORD kUnknown = 0xE0F0F0F0;  // the customer bit: no system message
  EXPECT_EQ(system_message(kUnknown), "");
  EXPECT_EQ(win32_error_text(kUnknown), "(os error 3773886704)");
  EXPECT_EQ(hresult_text(static_cast<HRESULT>(kUnknown)), "(HRESULT 0xE0F0F0F0)");
}

TEST(ErrorText, TheLastErrorIsTheCallingThreads) {
  SetLastError(ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(last_error_text(), win32_error_text(ERROR_FILE_NOT_FOUND));
}

}  // namespace
}  // namespace tarnwick::win32
