/*
 * Decides whether a link may be opened, by searching it with a compiled pattern taken from the
 * settings. from_settings picks the default rule, a refusal of everything or an anchored custom
 * pattern; allows then applies it, and refusal_text names the pattern's source. A rule without a
 * matcher allows nothing.
 */
#include "services/links/link_rule.h"

#include <utility>

namespace tarnwick::links {
namespace {

constexpr std::string_view kOpenSetting = "open";
constexpr std::string_view kRefusalPrefix =
    "Scoped command argument at position 0 was found, but failed regex validation ";

// The default pattern as it is matched. ICU's "." also stops at \r, U+0085, U+2028 and U+2029;
// the rule lets every character but the line feed stand there, so the matcher says so.
constexpr std::string_view kDefaultLinkMatcher =
    R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+))[^\n]+)";

// Compiled on first use and then shared; a failed compilation is remembered as an empty optional.
const std::optional<UnicodeRegex>& default_matcher() {
  static const std::optional<UnicodeRegex> compiled = [] {
    auto regex = UnicodeRegex::compile(kDefaultLinkMatcher);
    return regex ? std::optional<UnicodeRegex>(std::move(regex).value()) : std::nullopt;
  }();
  return compiled;
}

}  // namespace

LinkRule::LinkRule(std::string source, std::optional<UnicodeRegex> matcher)
    : m_source(std::move(source)), m_matcher(std::move(matcher)) {}

LinkRule LinkRule::default_rule() {
  // Should the fixed pattern ever fail to compile, nothing passes.
  return LinkRule(std::string(kDefaultLinkPattern), default_matcher());
}

LinkRule LinkRule::refuse_all() {
  return LinkRule(std::string(kMatchesNothingPattern), std::nullopt);
}

// The anchored text is also what errors and refusals show: `tel:\d+` becomes `^tel:\d+$`.
Result<LinkRule> LinkRule::anchored(std::string_view pattern) {
  std::string source = "^" + std::string(pattern) + "$";
  auto compiled = UnicodeRegex::compile(source);
  if (!compiled)
    return fail("invalid regex " + source + ": " + compiled.error());
  return LinkRule(std::move(source), std::move(compiled).value());
}

// Missing or null settings, a missing or null `open` and true all give the default rule; false
// refuses everything. Other kinds are errors, so a mistyped setting does not silently become the
// default.
Result<LinkRule> LinkRule::from_settings(const Json* settings) {
  if (settings == nullptr || settings->is_null())
    return default_rule();
  if (!settings->is_object()) {
    return fail("the settings of the shell service must be an object, not " +
                std::string(json_kind_name(*settings)));
  }
  const auto open = settings->find(kOpenSetting);
  if (open == settings->end() || open->is_null())
    return default_rule();
  if (open->is_boolean())
    return open->get<bool>() ? default_rule() : refuse_all();
  if (open->is_string())
    return anchored(open->get_ref<const std::string&>());
  return fail("the shell setting `open` must be true, false or a pattern text, not " +
              std::string(json_kind_name(*open)));
}

bool LinkRule::allows(std::string_view link) const {
  return m_matcher.has_value() && m_matcher->search(link);
}

std::string LinkRule::refusal_text() const {
  return std::string(kRefusalPrefix) + m_source;
}

}  // namespace tarnwick::links
