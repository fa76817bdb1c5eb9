/*
 * Checks the rule that decides which links may be opened, and the text given when one is refused.
 * A rule is the default one, one that LinkRule::from_settings makes from JSON settings, or one
 * that refuses all links. The tables pair links with the expected answer of allows, while source
 * and refusal_text are compared with whole patterns. The last test compiles the match-nothing
 * pattern by itself.
 */
#include "services/links/link_rule.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/unicode_regex.h"

namespace tarnwick::links {
namespace {

struct LinkCase {
  std::string link;
  bool allowed;
};

TEST(LinkRuleDefault, AcceptsTheFourSchemesWithAWordCharacterAndOneMoreCharacter) {
  const LinkCase cases[] = {
      {"https://example.com", true},
      {"http://example.com/path?q=1", true},
      {"mailto:a", false},  // one word character and nothing after it
      {"mailto:ab", true},
      {"mailto:someone@example.com", true},
      {"tel:1", false},
      {"tel:12", true},
      {"tel:+886212345678", false},  // "+" is no word character
      {"https://a", false},
      {"https://ab", true},
      {"https://a/", true},
      {"https://a b", true},
      {"https://", false},
      {"https:///a", false},
      {"https://[::1]/", false},  // no word character after the slashes
      {"https://-ab", false},
      {"https://a-b", true},
      {"https://_a", true},  // connector punctuation is a word character
      // Capitals in the scheme, and schemes outside the four.
      {"HTTPS://example.com", false},
      {"Https://example.com", false},
      {"MAILTO:ab", false},
      {"ftp://example.com", false},
      {"file:///C:/Windows/System32/calc.exe", false},
      {"smb://server/share", false},
      {"javascript:alert(1)", false},
      {"ms-msdt:/id PCWDiagnostic", false},
      {"httpss://example.com", false},
      {"https:/example.com", false},
      // Anchored at the start only.
      {" https://example.com", false},
      {"xhttps://example.com", false},
      {"", false},
      // Letters, digits and marks of any script, counted as characters, not bytes.
      {"https://例子.测试", true},
      {"https://例", false},  // one character, three bytes
      {"https://例子", true},
      {"https://\u0301a", true},  // a combining mark first
      {"https://\u0663\u0664", true},
      {"tel:\uff11\uff12", true},     // full-width digits
      {"mailto:\u203f\u203f", true},  // undertie, connector punctuation
      {"https://\xff\xfe", false},    // bytes that are not UTF-8 are no word characters
      // A line feed stops the final run; other line ends do not.
      {"https://a\nb", false},
      {"https://ab\nc", true},
      {"https://a\rb", true},
      {"https://a\u2028b", true},
      {"https://a\xc2\x85"
       "b",
       true},  // U+0085 NEXT LINE
  };
  const LinkRule rule = LinkRule::default_rule();
  for (const LinkCase& c : cases) {
    EXPECT_EQ(rule.allows(c.link), c.allowed) << c.link;
  }
}

TEST(LinkRuleDefault, NamesItsPatternInTheRefusal) {
  const LinkRule rule = LinkRule::default_rule();
  // Spelled out instead of taken from kDefaultLinkPattern, so an edit to the constant shows up
  // here.
  EXPECT_EQ(rule.source(), R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)");
  EXPECT_EQ(rule.refusal_text(),
            "Scoped command argument at position 0 was found, but failed regex validation "
            R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)");
}

TEST(LinkRuleDefault, TakesVeryLongLinks) {
  const std::string tail(1 << 20, 'a');
  const LinkRule rule = LinkRule::default_rule();
  EXPECT_TRUE(rule.allows("https://example.com/" + tail));
  EXPECT_FALSE(rule.allows("ftp://example.com/" + tail));
  // The hyphen right after the slashes fails the match, and the start anchor keeps the million
  // word characters behind it from being tried as a new beginning.
  EXPECT_FALSE(rule.allows("https://-" + tail));
}

struct SettingsCase {
  const char* name;
  std::optional<Json> settings;  // nullopt: the configuration has no settings for the service
  std::string source;            // or the failure text's start
  bool fails = false;
  // Tried only when a rule was made; a row may leave it empty to check just the source.
  std::vector<LinkCase> links = {};
};

TEST(LinkRuleSettings, TheOpenSettingChoosesThePattern) {
  const std::string kDefault(kDefaultLinkPattern);
  // An absent, null or true setting keeps the default pattern, false takes the one that matches
  // nothing, and a text is put between ^ and $ with no group around it. So a|b becomes ^a|b$,
  // which reads as "starts with a, or ends with b": a-then-more and more-then-b pass, c does not.
  const SettingsCase cases[] = {
      {"absent", std::nullopt, kDefault},
      {"null settings", Json(), kDefault},
      {"no open member", Json::object(), kDefault},
      {"open null", Json{{"open", nullptr}}, kDefault},
      {"open true", Json{{"open", true}}, kDefault, false, {{"https://ab", true}}},
      {"open false",
       Json{{"open", false}},
       std::string(kMatchesNothingPattern),
       false,
       {{"https://example.com", false}, {"", false}}},
      {"a pattern must match the whole link",
       Json{{"open", R"(https://[a-z]+\.example)"}},
       R"(^https://[a-z]+\.example$)",
       false,
       {{"https://www.example", true},
        {"https://www.example/path", false},
        {"https://www.example.org", false},
        {"xhttps://www.example", false},
        {"https://WWW.example", false}}},
      {"a pattern's word class is Unicode",
       Json{{"open", R"(\w+)"}},
       R"(^\w+$)",
       false,
       {{"例子\u0301", true}, {"a b", false}}},
      {"the anchors are written around the text as it is",
       Json{{"open", "a|b"}},
       "^a|b$",
       false,
       {{"a-then-more", true}, {"more-then-b", true}, {"c", false}}},
      {"a pattern that does not compile", Json{{"open", "(https://"}},
       "invalid regex ^(https://$: ", true},
      {"a pattern of another kind", Json{{"open", 1}}, "the shell setting `open` must be", true},
      {"settings of another kind", Json("open"), "the settings of the shell service must be", true},
  };
  for (const SettingsCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The null pointer stands for missing settings and is a different input from a pointer to a
    // JSON null, which has a row of its own.
    auto rule = LinkRule::from_settings(c.settings ? &*c.settings : nullptr);
    if (c.fails) {
      ASSERT_FALSE(rule);
      // With position 0, rfind can match just at the start, so this is a prefix test.
      EXPECT_EQ(rule.error().rfind(c.source, 0), 0u) << rule.error();
      EXPECT_GT(rule.error().size(), c.source.size()) << "the compiler's reason is missing";
      continue;
    }
    ASSERT_TRUE(rule) << rule.error();
    EXPECT_EQ(rule->source(), c.source);
    for (const LinkCase& link : c.links) {
      EXPECT_EQ(rule->allows(link.link), link.allowed) << link.link;
    }
  }
}

TEST(LinkRuleSettings, ThePatternNamedWhenOpeningIsOffMatchesNothing) {
  auto regex = UnicodeRegex::compile(kMatchesNothingPattern);
  ASSERT_TRUE(regex) << regex.error();
  for (const char* text : {"", "a", " ", "\n", "https://example.com", "例"}) {
    // Even the empty text has to fail, because the class [^\s\S] must consume one character and
    // leaves none to choose from.
    EXPECT_FALSE(regex->search(text)) << text;
  }
  EXPECT_EQ(LinkRule::refuse_all().refusal_text(),
            "Scoped command argument at position 0 was found, but failed regex validation "
            "[^\\s\\S]");
}

}  // namespace
}  // namespace tarnwick::links
