// The one UTF-8/UTF-16 conversion of the Windows pieces, run under Wine.
#include "platform/win32/support/wide_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnwick::win32 {
namespace {

TEST(WideText, ValidTextGoesBothWaysUnchanged) {
  struct Case {
    const char* name;
    std::string utf8;
    std::wstring utf16;
  };
  const Case cases[] = {
      {"empty", "", L""},
      {"ASCII", "Tarnwick 0.1.1", L"Tarnwick 0.1.1"},
      {"Chinese", "\xE9\xB7\xBA\xE5\xBD\xB1 \xE5\x8F\xB0\xE8\x82\xA1",
       L"\u9DFA\u5F71 \u53F0\u80A1"},
      {"outside the BMP", "\xF0\x9F\x93\x88!",
       std::wstring{wchar_t(0xD83D), wchar_t(0xDCC8), L'!'}},
      {"an embedded NUL", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(to_wide(c.utf8), c.utf16);
    EXPECT_EQ(to_wide_exact(c.utf8), c.utf16);
    EXPECT_EQ(to_utf8(c.utf16), c.utf8);
  }
}

// Invalid UTF-8: the lenient conversion keeps what is valid and marks the rest with U+FFFD; the
// exact one refuses the text.
TEST(WideText, InvalidUtf8IsMarkedOrRefused) {
  struct Case {
    const char* name;
    std::string utf8;
    std::wstring valid_start;
  };
  const Case cases[] = {
      {"a stray byte",
       "a\xFF"
       "b",
       L"a"},
      {"a cut sequence", "x\xE9\xB7", L"x"},
      {"a lone surrogate's encoding", "\xED\xA0\x80", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring lenient = to_wide(c.utf8);
    EXPECT_EQ(lenient.substr(0, c.valid_start.size()), c.valid_start);
    ASSERT_GT(lenient.size(), c.valid_start.size());
    EXPECT_EQ(lenient[c.valid_start.size()], L'\uFFFD');
    EXPECT_EQ(to_wide_exact(c.utf8), std::nullopt);
  }
  EXPECT_EQ(to_wide("a\xFF"
                    "b"),
            L"a\uFFFDb");
}

}  // namespace
}  // namespace tarnwick::win32
