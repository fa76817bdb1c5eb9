/*
 * Checks that trailing blanks and line breaks are cut from a message before the error code is
 * appended.
 */
#include "platform/win32/os_error_text.h"

#include <gtest/gtest.h>

namespace tarnwick::win32 {
namespace {

TEST(OsErrorText, TheSystemsMessageWithoutItsLineBreakThenTheCode) {
  EXPECT_EQ(os_error_text("The system cannot find the file specified.\r\n", 2),
            "The system cannot find the file specified. (os error 2)");
  EXPECT_EQ(os_error_text("Access is denied.  \r\n", 5), "Access is denied. (os error 5)");
  // With no message left there is no leading space before the code. The largest 32-bit value must
  // print as unsigned, not as -1.
  EXPECT_EQ(os_error_text("", 1155), "(os error 1155)");
  EXPECT_EQ(os_error_text("\r\n", 4294967295u), "(os error 4294967295)");
}

}  // namespace
}  // namespace tarnwick::win32
