#include "base/glob.h"

#include <unicode/utf8.h>

#include <cstdint>
#include <limits>

namespace tarnwick {
namespace {

// Stands in for a byte sequence of the text that is not UTF-8; it equals no pattern character.
constexpr char32_t kIllFormed = 0x110000;

constexpr std::size_t kMaxLength =
    static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());

// Reads the character at `index` and moves `index` past it.
char32_t next_char(std::string_view text, std::int32_t& index) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  UChar32 c;
  U8_NEXT(data, index, length, c);
  return c < 0 ? kIllFormed : static_cast<char32_t>(c);
}

std::string quoted(std::string_view pattern) {
  return "\"" + std::string(pattern) + "\"";
}

}  // namespace

Result<GlobPattern> GlobPattern::compile(std::string_view pattern) {
  if (pattern.size() > kMaxLength)
    return fail("glob pattern is too long");
  std::u32string chars;
  for (std::int32_t index = 0; index < static_cast<std::int32_t>(pattern.size());) {
    const char32_t c = next_char(pattern, index);
    if (c == kIllFormed)
      return fail("glob pattern " + quoted(pattern) + " is not valid UTF-8");
    chars.push_back(c);
  }

  GlobPattern glob;
  glob.m_source = std::string(pattern);
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const char32_t c = chars[i];
    if (c == '*') {
      // Consecutive stars match what one star matches.
      if (glob.m_tokens.empty() || glob.m_tokens.back().kind != Kind::kAnyRun) {
        glob.m_tokens.push_back({Kind::kAnyRun});
      }
    } else if (c == '?') {
      glob.m_tokens.push_back({Kind::kAnyOne});
    } else if (c == '[') {
      std::size_t j = i + 1;
      const bool negated = j < chars.size() && (chars[j] == '!' || chars[j] == '^');
      if (negated)
        ++j;
      const std::size_t ranges_begin = glob.m_ranges.size();
      bool first = true;
      while (true) {
        if (j >= chars.size())
          return fail("unclosed '[' in glob pattern " + quoted(pattern));
        const char32_t member = chars[j];
        if (member == ']' && !first)
          break;
        first = false;
        if (j + 2 < chars.size() && chars[j + 1] == '-' && chars[j + 2] != ']') {
          const char32_t last = chars[j + 2];
          if (last < member)
            return fail("reversed range in glob pattern " + quoted(pattern));
          glob.m_ranges.push_back({member, last});
          j += 3;
        } else {
          glob.m_ranges.push_back({member, member});
          ++j;
        }
      }
      glob.m_tokens.push_back(
          {negated ? Kind::kNegatedClass : Kind::kClass, 0, ranges_begin, glob.m_ranges.size()});
      i = j;  // the closing ']'
    } else {
      glob.m_tokens.push_back({Kind::kLiteral, c});
    }
  }
  return glob;
}

bool GlobPattern::token_matches(const Token& token, char32_t c) const {
  switch (token.kind) {
    case Kind::kLiteral:
      return c == token.literal;
    case Kind::kAnyOne:
    case Kind::kAnyRun:
      return true;
    case Kind::kClass:
    case Kind::kNegatedClass: {
      bool in_class = false;
      for (std::size_t r = token.ranges_begin; r < token.ranges_end && !in_class; ++r) {
        in_class = m_ranges[r].first <= c && c <= m_ranges[r].last;
      }
      return in_class == (token.kind == Kind::kClass);
    }
  }
  return false;
}

// Every token other than a star consumes exactly one character, so it is enough to remember the
// latest star: when the tokens after it stop matching, that star takes one more character and
// the rest is tried again. An earlier star never needs revisiting, because anything it could
// take the later star can take instead.
bool GlobPattern::matches(std::string_view text) const {
  if (text.size() > kMaxLength)
    return false;
  const auto text_length = static_cast<std::int32_t>(text.size());
  constexpr std::size_t kNoStar = static_cast<std::size_t>(-1);

  std::size_t token = 0;
  std::int32_t position = 0;
  std::size_t resume_token = kNoStar;
  std::int32_t resume_position = 0;
  while (position < text_length) {
    if (token < m_tokens.size()) {
      if (m_tokens[token].kind == Kind::kAnyRun) {
        resume_token = ++token;
        resume_position = position;
        continue;
      }
      std::int32_t next = position;
      if (token_matches(m_tokens[token], next_char(text, next))) {
        ++token;
        position = next;
        continue;
      }
    }
    if (resume_token == kNoStar)
      return false;
    next_char(text, resume_position);
    position = resume_position;
    token = resume_token;
  }
  while (token < m_tokens.size() && m_tokens[token].kind == Kind::kAnyRun)
    ++token;
  return token == m_tokens.size();
}

}  // namespace tarnwick
