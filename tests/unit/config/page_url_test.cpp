/*
 * Checks how a configured page text becomes a full URL against a base. Each row parses its base,
 * resolves the page on it and compares the serialized href, so normalization by the URL parser is
 * part of what is compared. The exact text index.html is the one special case; the other rows
 * follow ordinary URL resolution.
 */
#include "config/page_url.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnwick::config {
namespace {

struct Case {
  std::string base;
  std::string page;
  std::string expected;
};

TEST(PageUrlResolve, Cases) {
  const Case cases[] = {
      // "index.html" names the base itself, whatever the base's path.
      {"https://tarnwick.tw/", "index.html", "https://tarnwick.tw/"},
      {"https://tarnwick.tw/app/", "index.html", "https://tarnwick.tw/app/"},
      {"http://127.0.0.1:8080/", "index.html", "http://127.0.0.1:8080/"},
      // Only the exact text is special.
      {"https://tarnwick.tw/", "./index.html", "https://tarnwick.tw/index.html"},
      {"https://tarnwick.tw/", "index.html?x=1", "https://tarnwick.tw/index.html?x=1"},
      {"https://tarnwick.tw/", "INDEX.HTML", "https://tarnwick.tw/INDEX.HTML"},
      // Relative paths resolve by URL rules.
      {"https://tarnwick.tw/", "/mini", "https://tarnwick.tw/mini"},
      {"https://tarnwick.tw/", "mini", "https://tarnwick.tw/mini"},
      {"https://tarnwick.tw/", "a/b?c#d", "https://tarnwick.tw/a/b?c#d"},
      {"https://tarnwick.tw/app/", "mini", "https://tarnwick.tw/app/mini"},
      {"https://tarnwick.tw/app/", "/mini", "https://tarnwick.tw/mini"},
      {"https://tarnwick.tw/app/", "../x", "https://tarnwick.tw/x"},
      {"https://tarnwick.tw/", "", "https://tarnwick.tw/"},
      {"https://tarnwick.tw/", "?q", "https://tarnwick.tw/?q"},
      {"https://tarnwick.tw/", "//other.example/p", "https://other.example/p"},
      // Absolute URLs are used as they are.
      {"https://tarnwick.tw/", "https://example.com/x?y#z", "https://example.com/x?y#z"},
      {"https://tarnwick.tw/", "http://localhost:3000/", "http://localhost:3000/"},
  };
  // A base ending in a slash keeps its last folder: mini on /app/ gives /app/mini, while /mini
  // starts again at the root.
  for (const Case& c : cases) {
    auto base = parse_url(c.base);
    // The base must have parsed before it is dereferenced below; ASSERT ends the test here instead
    // of reading a value that does not exist.
    ASSERT_TRUE(base.ok()) << c.base;
    auto resolved = resolve_page_url(c.page, *base);
    ASSERT_TRUE(resolved.ok()) << c.page << ": " << resolved.error();
    EXPECT_EQ(resolved->href(), c.expected) << "page \"" << c.page << "\" on " << c.base;
  }
}

TEST(PageUrlResolve, UnresolvablePageFails) {
  auto base = parse_url("https://tarnwick.tw/");
  ASSERT_TRUE(base.ok());
  // The first text opens an IPv6 bracket that is not closed, the second has a space in its host.
  // The second also shows that a text without a scheme can fail, since it takes https from the
  // base but brings its own host.
  for (const char* page : {"https://[::1", "//exa mple.com/"}) {
    auto resolved = resolve_page_url(page, *base);
    EXPECT_FALSE(resolved.ok()) << page;
  }
}

}  // namespace
}  // namespace tarnwick::config
