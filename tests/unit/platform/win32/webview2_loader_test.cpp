// The real WebView2Loader.dll (beside this test, as beside tarnwick.exe) under Wine: the loader
// finds the functions it resolves by name, and Wine has no runtime for it to find.
#include "platform/win32/webview2_loader.h"

#include <gtest/gtest.h>

namespace tarnwick::win32 {
namespace {

TEST(WebView2LoaderTest, ResolvesItsFunctionsFromMicrosoftsLoader) {
  auto loader = WebView2Loader::load();
  ASSERT_TRUE(loader.ok()) << loader.error();
  EXPECT_NE(loader->create_environment_function(), nullptr);
  EXPECT_FALSE(loader->runtime_version().has_value());
}

}  // namespace
}  // namespace tarnwick::win32
