// The link rule: which links the link-opening service may hand to the system. Built once from
// the service's `open` setting and read by every open call; a link is tested on its characters
// (code points), and \w takes the word characters of every script.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/result.h"
#include "base/unicode_regex.h"

namespace tarnwick::links {

// The rule when the setting names no pattern of its own: a link starts with "mailto:", "tel:",
// "http://" or "https://" (lower case), then at least one word character, then at least one
// more character that is not a line feed. Anchored at the start only.
inline constexpr std::string_view kDefaultLinkPattern =
    R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)";

// What a refusal names when the setting turned opening off: a pattern that matches nothing.
inline constexpr std::string_view kMatchesNothingPattern = R"([^\s\S])";

// Immutable once built; any thread may test links against it at the same time.
class LinkRule {
 public:
  // The rule for the service's settings (the whole settings value of the service, or null when
  // the configuration has none). Its member `open`:
  //   absent, null or true   the default pattern;
  //   false                  no pattern: every link is refused;
  //   a pattern text P       "^" + P + "$".
  // Fails with "invalid regex <anchored pattern>: <reason>" when P does not compile, and with
  // a text naming the setting when the settings are of another kind.
  static Result<LinkRule> from_settings(const Json* settings);

  static LinkRule default_rule();
  static LinkRule refuse_all();
  // The rule "^" + pattern + "$", or the invalid-regex failure.
  static Result<LinkRule> anchored(std::string_view pattern);

  // Whether the link may be opened.
  bool allows(std::string_view link) const;
  // The pattern a refusal names.
  const std::string& source() const { return m_source; }
  // "Scoped command argument at position 0 was found, but failed regex validation " followed by
  // source().
  std::string refusal_text() const;

 private:
  LinkRule(std::string source, std::optional<UnicodeRegex> matcher);

  std::string m_source;
  std::optional<UnicodeRegex> m_matcher;  // none: nothing passes
};

}  // namespace tarnwick::links
