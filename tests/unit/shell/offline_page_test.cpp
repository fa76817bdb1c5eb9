/*
 * Checks the page that stands in when the service cannot be loaded: its retry delay, its HTML, the
 * addresses it applies to and the state that joins them. A failed service address raises the
 * failure count, which picks the delay written into the next page. A service page that loads sets
 * the count back to zero, so the order of the events decides each expected delay.
 */
#include "shell/offline_page.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnwick::shell {
namespace {

Url service() {
  // The result is dereferenced unchecked, so the literal must stay a URL that parses.
  return *parse_url("http://127.0.0.1:47615/");
}

std::size_t count(const std::string& text, std::string_view part) {
  std::size_t found = 0;
  // The search resumes one character after each hit, so overlapping matches count too: "aa" is
  // found twice in "aaa".
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++found;
  return found;
}

TEST(OfflinePage, WaitsDoubleFromTwoSecondsUpToAMinute) {
  // The index is the number of failures. None and one both wait 2 seconds, then the wait doubles;
  // the seventh failure would give 64 and is held at 60.
  const int expected[] = {2, 2, 4, 8, 16, 32, 60, 60, 60};
  for (int failures = 0; failures < 9; ++failures) {
    EXPECT_EQ(offline_retry_delay_seconds(failures), expected[failures]) << failures;
  }
  // A huge count must still give the cap, so the doubling may not overflow on the way.
  EXPECT_EQ(offline_retry_delay_seconds(1'000'000), 60);
}

TEST(OfflinePage, CarriesTheTargetAsAStringThatCannotLeaveItsScript) {
  // The target holds a quote, a closing script tag and a trailing backslash, each of which could
  // end the string or the script if written out raw.
  const std::string hostile = "http://127.0.0.1:47615/a\"</script><script>alert(1)</script>'\\";
  auto html = offline_page_html(hostile, 8);
  ASSERT_TRUE(html) << html.error();
  EXPECT_EQ(count(*html, "</script>"), 1u);  // the page's own
  EXPECT_EQ(count(*html, "__RAW_"), 0u);
  EXPECT_NE(html->find("let remaining = 8;"), std::string::npos);
  EXPECT_NE(html->find("重試"), std::string::npos);
  EXPECT_NE(html->find("Cannot reach the service"), std::string::npos);
  // The page can reach nothing but by navigating: no fetch, no frames, no other origins.
  EXPECT_NE(html->find("default-src 'none'"), std::string::npos);
}

TEST(OfflinePage, OnlyServicePagesCount) {
  // Scheme, host and port must all match the service, while path, query and fragment are free.
  // Hosts are compared as written, so localhost does not match 127.0.0.1.
  const struct {
    const char* url;
    bool service;
  } cases[] = {
      {"http://127.0.0.1:47615/", true},
      {"http://127.0.0.1:47615/mini?x=1#y", true},
      {"http://127.0.0.1:47616/", false},
      {"https://127.0.0.1:47615/", false},
      {"http://localhost:47615/", false},
      {"about:blank", false},
      {"not a url", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(is_service_page(c.url, service()), c.service) << c.url;
}

TEST(OfflinePage, StateBacksOffUntilAPageLoads) {
  OfflinePageState state(service());
  // A failure of a foreign address yields no page and leaves the count alone, which is why the
  // first service failure below still waits 2 seconds.
  EXPECT_FALSE(state.on_network_error("https://example.com/"));
  EXPECT_FALSE(state.showing());

  auto first = state.on_network_error("http://127.0.0.1:47615/mini");
  ASSERT_TRUE(first);
  EXPECT_NE(first->find("let remaining = 2;"), std::string::npos);
  EXPECT_EQ(state.target(), "http://127.0.0.1:47615/mini");
  state.on_load_finished("about:blank");  // the offline page itself
  EXPECT_TRUE(state.showing());

  auto second = state.on_network_error("http://127.0.0.1:47615/mini");
  ASSERT_TRUE(second);
  EXPECT_NE(second->find("let remaining = 4;"), std::string::npos);
  EXPECT_EQ(state.failures(), 2);

  state.on_load_finished("http://127.0.0.1:47615/mini");
  EXPECT_FALSE(state.showing());
  EXPECT_EQ(state.failures(), 0);
  auto again = state.on_network_error("http://127.0.0.1:47615/");
  ASSERT_TRUE(again);
  EXPECT_NE(again->find("let remaining = 2;"), std::string::npos);
}

}  // namespace
}  // namespace tarnwick::shell
