#include "base/semver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnwick {
namespace {

TEST(SemVer, ParsesValidVersions) {
  struct Case {
    const char* text;
    std::uint64_t major, minor, patch;
    const char* pre_release;
    const char* build;
  };
  const Case cases[] = {
      {"0.1.1", 0, 1, 1, "", ""},
      {"1.2.3", 1, 2, 3, "", ""},
      {"10.20.30", 10, 20, 30, "", ""},
      {"1.0.0-alpha", 1, 0, 0, "alpha", ""},
      {"1.0.0-alpha.1", 1, 0, 0, "alpha.1", ""},
      {"1.0.0-0.3.7", 1, 0, 0, "0.3.7", ""},
      {"1.0.0-x.7.z.92", 1, 0, 0, "x.7.z.92", ""},
      {"1.0.0-x-y-z.--", 1, 0, 0, "x-y-z.--", ""},
      {"1.0.0-alpha+001", 1, 0, 0, "alpha", "001"},
      {"1.0.0+20130313144700", 1, 0, 0, "", "20130313144700"},
      {"1.0.0-beta+exp.sha.5114f85", 1, 0, 0, "beta", "exp.sha.5114f85"},
      {"1.0.0+21AF26D3----117B344092BD", 1, 0, 0, "", "21AF26D3----117B344092BD"},
      {"1.0.0-0A.is.legal", 1, 0, 0, "0A.is.legal", ""},
      {"18446744073709551615.0.0", 18446744073709551615u, 0, 0, "", ""},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_semver(c.text);
    ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.error();
    EXPECT_EQ(parsed->major, c.major) << c.text;
    EXPECT_EQ(parsed->minor, c.minor) << c.text;
    EXPECT_EQ(parsed->patch, c.patch) << c.text;
    EXPECT_EQ(parsed->pre_release, c.pre_release) << c.text;
    EXPECT_EQ(parsed->build, c.build) << c.text;
    EXPECT_EQ(parsed->to_string(), c.text);
  }
}

TEST(SemVer, RejectsInvalidVersions) {
  const char* const cases[] = {
      "",
      "1",
      "1.2",
      "1.2.3.4",
      "v1.2.3",
      " 1.2.3",
      "1.2.3 ",
      "01.2.3",
      "1.02.3",
      "1.2.03",
      "1..3",
      "1.2.",
      "-1.2.3",
      "1.2.3-",
      "1.2.3+",
      "1.2.3-01",
      "1.2.3-a..b",
      "1.2.3-a.",
      "1.2.3-é",
      "1.2.3+b_1",
      "1.2.3-a+b+c",
      "a.b.c",
      "1.2.3.-a",
      "+1.2.3",
      "18446744073709551616.0.0",
      "1.2.3-alpha_beta",
  };
  for (const char* text : cases) {
    const auto parsed = parse_semver(text);
    ASSERT_FALSE(parsed.ok()) << "accepted: " << text;
    EXPECT_EQ(parsed.error().rfind(std::string("invalid semantic version \"") + text + "\": ", 0),
              0u)
        << parsed.error();
  }
}

TEST(SemVer, OrdersByPrecedence) {
  // Strictly increasing, from the precedence example of semver.org and a few more.
  const std::vector<std::string> ascending = {
      "0.9.99",       "1.0.0-0",       "1.0.0-2",          "1.0.0-10",
      "1.0.0-alpha",  "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta",
      "1.0.0-beta.2", "1.0.0-beta.11", "1.0.0-rc.1",       "1.0.0",
      "1.0.1",        "1.1.0",         "1.10.0",           "2.0.0",
      "10.0.0",
  };
  for (std::size_t i = 0; i < ascending.size(); ++i) {
    for (std::size_t j = 0; j < ascending.size(); ++j) {
      const auto a = parse_semver(ascending[i]);
      const auto b = parse_semver(ascending[j]);
      ASSERT_TRUE(a.ok() && b.ok());
      EXPECT_EQ(*a < *b, i < j) << ascending[i] << " < " << ascending[j];
      EXPECT_EQ(*a == *b, i == j) << ascending[i] << " == " << ascending[j];
    }
  }
}

TEST(SemVer, BuildPartIsIgnoredForOrderButNotForEquality) {
  const auto a = parse_semver("1.0.0-rc.1+build.1");
  const auto b = parse_semver("1.0.0-rc.1+build.2");
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_TRUE((*a <=> *b) == 0);
  EXPECT_FALSE(*a < *b);
  EXPECT_FALSE(*b < *a);
  EXPECT_NE(*a, *b);
  EXPECT_EQ(*a, *parse_semver("1.0.0-rc.1+build.1"));
}

}  // namespace
}  // namespace tarnwick
