/*
 * Compares the texts shown when the WebView2 Runtime is missing with their exact wording,
 * including line breaks and link markup.
 */
#include "platform/win32/missing_runtime_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnwick::win32 {
namespace {

TEST(MissingRuntimeText, TheDialogSaysWhatIsMissingAndLinksTheDownloadPage) {
  const std::string url(kRuntimeDownloadUrl);
  // Searching backwards from position 0 can only match at the start, so this is a prefix test.
  EXPECT_EQ(url.rfind("https://", 0), 0u);
  // The address appears twice, as link target and as visible text, and both must follow the
  // constant.
  EXPECT_EQ(missing_runtime_dialog_content(),
            "Could not find the WebView2 Runtime.\n"
            "\n"
            "Make sure it is installed or download it from <a href=\"" + url + "\">" + url +
                "</a>\n"
                "\n"
                "You may have it installed on another user account, but it is not available for "
                "this one.\n");
  EXPECT_EQ(kErrorDialogTitle, "Error");
  EXPECT_EQ(kMissingRuntimeFailure,
            "Could not find the webview runtime, make sure it is installed");
}

}  // namespace
}  // namespace tarnwick::win32
