// The browser arguments of a WebView2 environment, with and without automation (which value of
// the automation variable asks for it is the shell's: tests/unit/shell/web_rules_test.cpp).
#include "platform/win32/webview2_arguments.h"

#include <gtest/gtest.h>

namespace tarnwick::win32 {
namespace {

// Compared as a whole string, so the order of the switches and the single space between them
// count.
constexpr char kDefaults[] =
    "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection"
    " --autoplay-policy=no-user-gesture-required";

TEST(WebView2ArgumentsTest, TheDebuggingPortOnlyInAutomation) {
  EXPECT_EQ(browser_arguments(std::nullopt, false), kDefaults);
  EXPECT_EQ(browser_arguments(std::nullopt, true),
            std::string(kDefaults) + " --remote-debugging-port=9222");
}

TEST(WebView2ArgumentsTest, AWindowsOwnArgumentsReplaceTheDefaults) {
  EXPECT_EQ(browser_arguments(std::string("--lang=zh-TW"), false), "--lang=zh-TW");
  EXPECT_EQ(browser_arguments(std::string(""), true), "--remote-debugging-port=9222");
}

}  // namespace
}  // namespace tarnwick::win32
