#include "platform/win32/support/os_error_text.h"

#include <gtest/gtest.h>

namespace tarnwick::win32 {
namespace {

TEST(OsErrorText, TheSystemsMessageWithoutItsLineBreakThenTheCode) {
  EXPECT_EQ(os_error_text("The system cannot find the file specified.\r\n", 2),
            "The system cannot find the file specified. (os error 2)");
  EXPECT_EQ(os_error_text("Access is denied.  \r\n", 5), "Access is denied. (os error 5)");
  EXPECT_EQ(os_error_text("", 1155), "(os error 1155)");
  EXPECT_EQ(os_error_text("\r\n", 4294967295u), "(os error 4294967295)");
}

TEST(OsErrorText, OnlyTheBlanksAtTheEndGo) {
  struct Case {
    const char* message;
    const char* kept;
  };
  for (const Case& c : {Case{"Access is denied.\r\n", "Access is denied."},
                        Case{"Two  words\t \r\n\n", "Two  words"}, Case{" \t\r\n", ""},
                        Case{"  Leading blanks stay.", "  Leading blanks stay."}, Case{"", ""}}) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(without_trailing_blanks(c.message), c.kept);
  }
}

}  // namespace
}  // namespace tarnwick::win32
