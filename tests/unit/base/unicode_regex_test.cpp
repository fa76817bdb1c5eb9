#include "base/unicode_regex.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace tarnwick {
namespace {

struct MatchCase {
  const char* pattern;
  std::string text;
  bool full;
  bool anywhere;
};

TEST(UnicodeRegex, MatchesTable) {
  const MatchCase cases[] = {
      // \w is the Unicode word class: letters of any script, digits, marks, connectors.
      {"\\w", "a", true, true},
      {"\\w", "é", true, true},
      {"\\w", "中", true, true},
      {"\\w", "\xcc\x81", true, true},  // U+0301 combining acute accent
      {"\\w", "_", true, true},
      {"\\w", "٣", true, true},  // Arabic-Indic digit three
      {"\\w", "-", false, false},
      {"\\w", " ", false, false},
      {"\\w+", "e\xcc\x81t\xc3\xa9", true, true},
      // One character is one code point, even outside the basic plane.
      {".", "中", true, true},
      {".", "😀", true, true},
      {"..", "😀", false, false},
      {".", "\n", false, false},
      // full_match needs the whole text; search finds a part.
      {"ab", "ab", true, true},
      {"ab", "xaby", false, true},
      {"^ab", "xab", false, false},
      {"a|ab", "ab", true, true},
      {"mailto:\\w+", "mailto:someone", true, true},
      {"(mailto:\\w+).+", "mailto:a", false, false},
      {"https?://\\w+", "HTTPS://x", false, false},
      // Bytes that are not UTF-8 read as U+FFFD: no crash, no false word character.
      {"\\w+", "ab\xff", false, true},
      {"a.b",
       "a\xff"
       "b",
       true, true},
      {"\\w", "\xc3", false, false},
  };
  for (const auto& c : cases) {
    const auto regex = UnicodeRegex::compile(c.pattern);
    ASSERT_TRUE(regex.ok()) << c.pattern << ": " << regex.error();
    EXPECT_EQ(regex->full_match(c.text), c.full) << c.pattern << " full on " << c.text;
    EXPECT_EQ(regex->search(c.text), c.anywhere) << c.pattern << " search on " << c.text;
  }
}

TEST(UnicodeRegex, ReportsReasonAndOffsetOfInvalidPatterns) {
  struct Case {
    const char* pattern;
    const char* error;
  };
  const Case cases[] = {
      {"^(ab$", "U_REGEX_MISMATCHED_PAREN at offset 5"},
      {"[a-", "U_REGEX_INVALID_RANGE at offset 3"},
      {"中*?+x(", "U_REGEX_RULE_SYNTAX at offset 4"},
      {"😀😀*?+", "U_REGEX_RULE_SYNTAX at offset 5"},
      {"a\n(", "U_REGEX_MISMATCHED_PAREN at line 2, offset 1"},
  };
  for (const auto& c : cases) {
    const auto regex = UnicodeRegex::compile(c.pattern);
    ASSERT_FALSE(regex.ok()) << c.pattern;
    EXPECT_EQ(regex.error(), c.error) << c.pattern;
  }
}

TEST(UnicodeRegex, CopiesShareOnePatternAcrossThreads) {
  const auto compiled = UnicodeRegex::compile("^((mailto:\\w+)|(tel:\\w+)|(https?://\\w+)).+");
  ASSERT_TRUE(compiled.ok());
  const UnicodeRegex copy = *compiled;
  EXPECT_EQ(copy.source(), "^((mailto:\\w+)|(tel:\\w+)|(https?://\\w+)).+");
  std::vector<std::thread> threads;
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 500; ++i) {
        if (!copy.search("https://例子.tw/x") || copy.search("ftp://x.y"))
          ++failures[t];
      }
    });
  }
  for (auto& thread : threads)
    thread.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace tarnwick
