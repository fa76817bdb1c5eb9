// Wildcard patterns for labels: "main", "win-*", "panel-?", "tab-[0-9]".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace tarnwick {

// A compiled wildcard pattern over UTF-8 text, matched character by character (code points):
//   *        any run of characters, including none
//   ?        exactly one character
//   [abc]    one character of the class; ranges "a-z"; "[!...]" or "[^...]" negates; a ']' right
//            after the opening (and the negation mark) and a '-' at either end are literal
// Every other character, backslash included, matches itself, case-sensitively; "[*]" matches a
// literal star. Matching takes time proportional to pattern length times text length at worst.
// Immutable once compiled: any thread may call matches() at the same time.
class GlobPattern {
 public:
  // Fails with a text naming the fault: an unclosed '[', a reversed range, a pattern that is not
  // UTF-8.
  static Result<GlobPattern> compile(std::string_view pattern);

  // True when the whole text matches. Text that is not UTF-8 is read byte by byte for the bad
  // parts, which match only '*', '?' and negated classes. Does not allocate.
  bool matches(std::string_view text) const;

  const std::string& source() const { return m_source; }

 private:
  enum class Kind { kLiteral, kAnyOne, kClass, kNegatedClass, kAnyRun };
  struct Token {
    Kind kind;
    char32_t literal = 0;          // kLiteral
    std::size_t ranges_begin = 0;  // kClass, kNegatedClass: m_ranges[ranges_begin, ranges_end)
    std::size_t ranges_end = 0;
  };
  struct Range {
    char32_t first;
    char32_t last;
  };

  GlobPattern() = default;
  bool token_matches(const Token& token, char32_t c) const;

  std::string m_source;
  std::vector<Token> m_tokens;
  std::vector<Range> m_ranges;
};

}  // namespace tarnwick
