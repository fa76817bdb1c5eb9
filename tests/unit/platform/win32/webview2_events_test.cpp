// WebView2's navigation failures and key presses as the shell's notifications.
#include "platform/win32/webview2_events.h"

#include <gtest/gtest.h>

namespace tarnwick::win32 {
namespace {

TEST(WebView2EventsTest, OnlyUnreachableServersAndBrokenConnectionsAreNetworkFailures) {
  // The whole range is swept, so a status missing from the list below has to come back false, not
  // merely go untested.
  for (int status = 0; status <= 18; ++status) {
    const auto kind = static_cast<WebErrorStatus>(status);
    const bool network =
        kind == WebErrorStatus::kServerUnreachable || kind == WebErrorStatus::kTimeout ||
        kind == WebErrorStatus::kConnectionAborted || kind == WebErrorStatus::kConnectionReset ||
        kind == WebErrorStatus::kDisconnected || kind == WebErrorStatus::kCannotConnect ||
        kind == WebErrorStatus::kHostNameNotResolved;
    EXPECT_EQ(is_network_failure(status), network) << status;
  }
  // The function takes a plain int, so numbers outside the swept range must count as no network
  // failure.
  EXPECT_FALSE(is_network_failure(-1));
  EXPECT_FALSE(is_network_failure(99));
}

TEST(WebView2EventsTest, ReloadKeys) {
  struct Case {
    unsigned key;
    bool control, shift, alt;
    // Empty when the key press asks for no reload. Otherwise the value tells two kinds apart: F5
    // and Ctrl+R give false, Ctrl+F5 and Ctrl+Shift+R give true.
    std::optional<bool> expected;
  };
  const Case cases[] = {
      {kVirtualKeyF5, false, false, false, false},
      {kVirtualKeyF5, true, false, false, true},
      {kVirtualKeyR, true, false, false, false},
      {kVirtualKeyR, true, true, false, true},
      {kVirtualKeyF5, false, true, false, std::nullopt},
      {kVirtualKeyR, false, false, false, std::nullopt},
      {kVirtualKeyR, false, true, false, std::nullopt},
      {kVirtualKeyR, true, false, true, std::nullopt},
      {kVirtualKeyF5, false, false, true, std::nullopt},
      {0x41, true, false, false, std::nullopt},
  };
  for (const Case& c : cases) {
    // Comparing optionals keeps a present false distinct from an empty result, so F5 alone and
    // Shift+F5 cannot be confused.
    EXPECT_EQ(reload_request_for_key(c.key, c.control, c.shift, c.alt), c.expected)
        << c.key << " ctrl " << c.control << " shift " << c.shift << " alt " << c.alt;
  }
}

}  // namespace
}  // namespace tarnwick::win32
