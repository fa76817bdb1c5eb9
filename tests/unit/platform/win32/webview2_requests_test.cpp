// The command endpoint's addresses and response texts on WebView2.
#include "platform/win32/webview2_requests.h"

#include <gtest/gtest.h>

namespace tarnwick::win32 {
namespace {

// The flag picks https over http for the filters, and their order follows the order of the names.
TEST(WebView2RequestsTest, FiltersCoverEachProtocolOnItsScheme) {
  EXPECT_EQ(protocol_request_filters({"ipc", "asset"}, false),
            (std::vector<std::string>{"http://ipc.localhost/*", "http://asset.localhost/*"}));
  EXPECT_EQ(protocol_request_filters({"ipc"}, true),
            (std::vector<std::string>{"https://ipc.localhost/*"}));
}

TEST(WebView2RequestsTest, TargetOfAnAddress) {
  struct Case {
    const char* url;
    std::optional<ProtocolTarget> expected;
  };
  // Scheme and host match in any case, a port is ignored, and query and fragment are cut off. The
  // path keeps its percent escapes, and a missing path becomes "/". The host must be a single
  // label before ".localhost", with nothing after it.
  const Case cases[] = {
      {"http://ipc.localhost/plugin%3Ashell%7Copen",
       ProtocolTarget{"ipc", "/plugin%3Ashell%7Copen"}},
      {"https://ipc.localhost/cmd?x=1#y", ProtocolTarget{"ipc", "/cmd"}},
      {"HTTP://IPC.LocalHost:8080/a/b", ProtocolTarget{"ipc", "/a/b"}},
      {"http://ipc.localhost", ProtocolTarget{"ipc", "/"}},
      {"http://ipc.localhost?x", ProtocolTarget{"ipc", "/"}},
      {"http://localhost/cmd", std::nullopt},
      {"http://a.ipc.localhost/cmd", std::nullopt},
      {"http://ipc.localhost.evil.example/cmd", std::nullopt},
      {"ftp://ipc.localhost/cmd", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(protocol_target(c.url), c.expected) << c.url;
}

// The allowed origin is the web view's rule, applied before (webview2_webview_test.cpp): the block
// adds nothing of its own.
TEST(WebView2RequestsTest, HeaderBlockKeepsTheHeadersAsTheyAreAndDropsLineBreaks) {
  HttpHeaders headers;
  headers.append("Content-Type", "text/plain");
  headers.append("X-Evil", "a\r\nSet-Cookie: b");
  EXPECT_EQ(response_header_block(headers), "Content-Type: text/plain\r\nX-Evil: aSet-Cookie: b");

  HttpHeaders own;
  own.append("access-control-allow-origin", "https://service.example");
  EXPECT_EQ(response_header_block(own), "access-control-allow-origin: https://service.example");
  EXPECT_EQ(response_header_block({}), "");
}

TEST(WebView2RequestsTest, ReasonPhrases) {
  EXPECT_EQ(reason_phrase(200), "OK");
  EXPECT_EQ(reason_phrase(405), "Method Not Allowed");
  EXPECT_EQ(reason_phrase(500), "Internal Server Error");
  // A status without a known phrase gives an empty text.
  EXPECT_EQ(reason_phrase(299), "");
}

}  // namespace
}  // namespace tarnwick::win32
