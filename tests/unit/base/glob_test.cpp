/*
 * Compiles glob patterns and runs them against texts, checking that a pattern must cover the whole
 * text and not just a part of it. Every case goes through compile first, and matches is called
 * only on a result that is ok, since a malformed pattern yields an error text in place of a glob.
 * The last test puts a time limit on patterns whose many stars invite heavy backtracking.
 */
#include "base/glob.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace tarnwick {
namespace {

struct MatchCase {
  const char* pattern;
  std::string text;
  bool expected;
};

// The star rows include texts where the first try at a star is wrong. In "a*b" against "abab",
// stopping at the first b leaves "ab" unread, so the star has to grow to "ba". In "a*ab" against
// "aab" the star has to settle for nothing.
TEST(GlobPattern, MatchesTable) {
  const MatchCase cases[] = {
      // No wildcard: exactly the label.
      {"main", "main", true},
      {"main", "mai", false},
      {"main", "mainx", false},
      {"main", "Main", false},
      {"", "", true},
      {"", "a", false},
      // Star: any run, including none.
      {"*", "", true},
      {"*", "anything at all", true},
      {"win-*", "win-", true},
      {"win-*", "win-42", true},
      {"win-*", "wi-42", false},
      {"*-end", "front-end", true},
      {"*-end", "front-ends", false},
      {"a*b*c", "abc", true},
      {"a*b*c", "axxbyyc", true},
      {"a*b*c", "axxbyy", false},
      {"a*b", "abab", true},
      {"a*ab", "aab", true},
      {"**x", "x", true},
      // Question mark: exactly one character.
      {"panel-?", "panel-1", true},
      {"panel-?", "panel-", false},
      {"panel-?", "panel-12", false},
      {"??", "ab", true},
      {"?*", "", false},
      // Classes, ranges, negation.
      {"tab-[0-9]", "tab-7", true},
      {"tab-[0-9]", "tab-x", false},
      {"[abc]", "b", true},
      {"[abc]", "d", false},
      {"[a-cx-z]", "y", true},
      {"[a-cx-z]", "m", false},
      {"[!a-z]", "Q", true},
      {"[!a-z]", "q", false},
      {"[^a-z]", "5", true},
      {"[^a-z]", "k", false},
      {"[]]", "]", true},
      {"[!]]", "]", false},
      {"[!]]", "x", true},
      {"[a-]", "-", true},
      {"[-a]", "-", true},
      {"[*?]", "*", true},
      {"[*?]", "x", false},
      {"x[*]", "x*", true},
      {"x[*]", "xy", false},
      // Everything else matches itself, backslash included.
      {"a\\*", "a\\bc", true},
      {"a]b", "a]b", true},
      {"a.b", "axb", false},
      // Unicode labels: one character is one code point.
      {"視窗", "視窗", true},
      {"視?", "視窗", true},
      {"?", "é", true},
      {"??", "é", false},
      {"[é中]", "中", true},
      {"[一-龥]-*", "主-視窗", true},
      {"[!é]", "e", true},
      {"[!é]", "é", false},
      // Bytes that are not UTF-8 match only wildcards and negated classes.
      {"?", "\xff", true},
      {"a*", "a\xc3", true},
      {"[!a]", "\xff", true},
      {"[\x01-\xf4\x8f\xbf\xbf]", "\xff", false},
  };
  for (const auto& c : cases) {
    auto glob = GlobPattern::compile(c.pattern);
    // A failed result holds no glob to call, so this ends the test at once, while a wrong match
    // below is reported and the loop goes on.
    ASSERT_TRUE(glob.ok()) << c.pattern << ": " << glob.error();
    EXPECT_EQ(glob->matches(c.text), c.expected) << "pattern " << c.pattern << ", text " << c.text;
  }
}

TEST(GlobPattern, RejectsMalformedPatterns) {
  struct Case {
    std::string pattern;
    const char* error_part;
  };
  // A ']' right after '[' or '[!' is a member of the class and does not close it, as "[]]" in the
  // table above shows. So "[]" and "[!]" count as unclosed, not as empty classes.
  const Case cases[] = {
      {"tab-[0-9", "unclosed '['"}, {"[", "unclosed '['"},       {"[]", "unclosed '['"},
      {"[!]", "unclosed '['"},      {"[z-a]", "reversed range"}, {"ma\xffin", "not valid UTF-8"},
  };
  for (const auto& c : cases) {
    auto glob = GlobPattern::compile(c.pattern);
    ASSERT_FALSE(glob.ok()) << c.pattern;
    EXPECT_NE(glob.error().find(c.error_part), std::string::npos) << glob.error();
  }
}

TEST(GlobPattern, KeepsSource) {
  auto glob = GlobPattern::compile("win-[0-9]*");
  ASSERT_TRUE(glob.ok());
  EXPECT_EQ(glob->source(), "win-[0-9]*");
}

TEST(GlobPattern, PathologicalPatternsFinishQuickly) {
  const std::string many_a(20000, 'a');
  std::string many_stars;
  for (int i = 0; i < 50; ++i)
    many_stars += "*a";
  // The result is fifty "*a" pairs and a final "*b". A text of only a's fits all but the last
  // letter, so a matcher that retries every split between the stars would take exponential time
  // before it gives up.
  many_stars += "*b";
  const std::pair<std::string, std::string> cases[] = {
      {"*a*a*a*a*b", many_a},
      {many_stars, many_a},
      {std::string(60, '?') + "*b", many_a},
  };
  const auto start = std::chrono::steady_clock::now();
  for (const auto& [pattern, text] : cases) {
    auto glob = GlobPattern::compile(pattern);
    ASSERT_TRUE(glob.ok());
    EXPECT_FALSE(glob->matches(text));
    // One b at the end turns each failure into a match: the sixty '?' take sixty a's, the star
    // takes the rest and b takes the last character.
    EXPECT_TRUE(glob->matches(text + "b"));
  }
  // The limit covers the three compiles and six matches together.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

}  // namespace
}  // namespace tarnwick
