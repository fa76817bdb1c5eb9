// The document scripts of a WebView2 web view: the shim first, every script guarded, and a guard
// that survives what a script may end with.
#include "platform/win32/top_frame_guard.h"

#include <gtest/gtest.h>

namespace tarnwick::win32 {
namespace {

TEST(TopFrameGuardTest, ShimFirstThenEachScriptGuardedInOrder) {
  const auto scripts = document_scripts({"window.a = 1;", "window.b = 2;"});
  ASSERT_EQ(scripts.size(), 3u);
  EXPECT_NE(scripts[0].find("chrome.webview"), std::string::npos);
  EXPECT_EQ(scripts[1], guard_for_top_frame("window.a = 1;"));
  EXPECT_EQ(scripts[2], guard_for_top_frame("window.b = 2;"));
  for (const std::string& script : scripts) {
    EXPECT_NE(script.find("if (window === window.top) {"), std::string::npos);
    EXPECT_EQ(script.find("__RAW_"), std::string::npos);
  }
}

TEST(TopFrameGuardTest, ScriptTextIsKeptAsItIsAndALastLineCommentCannotSwallowTheGuard) {
  // A placeholder-like text inside a script is not filled again.
  const std::string script = "const s = '__RAW_script__'; // ends in a comment";
  const std::string guarded = guard_for_top_frame(script);
  EXPECT_NE(guarded.find(script + "\n}"), std::string::npos);
}

}  // namespace
}  // namespace tarnwick::win32
