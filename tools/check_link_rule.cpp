// Build step: the link rule's pattern is compiled in, so the build compiles it with the ICU the
// program links and stops when it does not compile or does not decide a few links as it must.
// (A pattern ICU refuses would make the rule refuse every link at run time.)
#include <cstdio>
#include <string_view>

#include "services/links/link_rule.h"

int main() {
  using tarnwick::links::kDefaultLinkPattern;
  using tarnwick::links::LinkRule;
  if (auto compiled = tarnwick::UnicodeRegex::compile(kDefaultLinkPattern); !compiled) {
    std::fprintf(stderr, "the link rule's pattern does not compile: %s\n", compiled.error().c_str());
    return 1;
  }
  struct Case {
    std::string_view link;
    bool allowed;
  };
  constexpr Case kCases[] = {
      {"https://tarnwick.tw/stock/2330", true}, {"http://例子.tw/x", true},
      {"mailto:help@tarnwick.tw", true},         {"tel:0212345678", true},
      {"javascript:alert(1)", false},            {"file:///C:/Windows", false},
      {"https://", false},                       {"HTTPS://tarnwick.tw", false},
  };
  const LinkRule rule = LinkRule::default_rule();
  int wrong = 0;
  for (const Case& c : kCases) {
    if (rule.allows(c.link) != c.allowed) {
      std::fprintf(stderr, "the link rule %s %.*s\n", c.allowed ? "refuses" : "allows",
                   static_cast<int>(c.link.size()), c.link.data());
      ++wrong;
    }
  }
  return wrong == 0 ? 0 : 1;
}
