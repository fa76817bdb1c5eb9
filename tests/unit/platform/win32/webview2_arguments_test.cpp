// The browser arguments of a WebView2 environment, with and without the automation variable.
#include "platform/win32/webview2_arguments.h"

#include <gtest/gtest.h>

namespace tarnwick::win32 {
namespace {

// Compared as a whole string, so the order of the switches and the single space between them
// count.
constexpr char kDefaults[] =
    "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection"
    " --autoplay-policy=no-user-gesture-required";

// Neither a different case, a trailing blank nor another truthy text switches the port on.
TEST(WebView2ArgumentsTest, AutomationOnlyForExactlyTrue) {
  struct Case {
    const char* variable;
    std::string expected;
  };
  const Case cases[] = {
      {nullptr, kDefaults}, {"true", std::string(kDefaults) + " --remote-debugging-port=9222"},
      {"TRUE", kDefaults},  {"1", kDefaults},
      {"true ", kDefaults}, {"", kDefaults},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(browser_arguments(std::nullopt, c.variable), c.expected)
        << (c.variable ? c.variable : "(unset)");
  }
}

TEST(WebView2ArgumentsTest, AWindowsOwnArgumentsReplaceTheDefaults) {
  EXPECT_EQ(browser_arguments(std::string("--lang=zh-TW"), nullptr), "--lang=zh-TW");
  // An empty string is still a given value, so the defaults stay out, and the port switch then
  // starts the text without a leading space.
  EXPECT_EQ(browser_arguments(std::string(""), "true"), "--remote-debugging-port=9222");
}

}  // namespace
}  // namespace tarnwick::win32
