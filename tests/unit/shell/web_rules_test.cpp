// The web rules the shell decides for its web views, and the answers the backends make up with
// them.
#include "shell/web_rules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "shell/builder.h"
#include "shell/web_exchange.h"
#include "unit/shell/shell_test_support.h"

namespace tarnwick::shell {
namespace {

TEST(WebRules, AutomationOnlyForExactlyTrue) {
  struct Case {
    const char* variable;
    bool automation;
  };
  const Case cases[] = {
      {nullptr, false}, {"true", true},   {"TRUE", false},
      {"1", false},     {"true ", false}, {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(automation_requested(c.variable), c.automation)
        << (c.variable ? c.variable : "(unset)");
  }
}

TEST(WebRules, TheProgramsWebViewsAskTheEngineNothing) {
  for (const bool automation : {false, true}) {
    const WebRules rules = program_web_rules(automation);
    EXPECT_EQ(rules.endpoint_allow_origin, "*");
    EXPECT_TRUE(rules.deny_permission_requests);
    EXPECT_TRUE(rules.refuse_new_windows);
    EXPECT_TRUE(rules.cancel_downloads);
    EXPECT_FALSE(rules.engine_error_page);
    EXPECT_EQ(rules.remote_automation, automation);
  }
  // What the seam leaves to the engine when nobody decides: the decision above is the shell's.
  const WebRules engine;
  EXPECT_FALSE(engine.endpoint_allow_origin);
  EXPECT_FALSE(engine.deny_permission_requests || engine.refuse_new_windows ||
               engine.cancel_downloads || engine.remote_automation);
  EXPECT_TRUE(engine.engine_error_page);
}

// Every web view the application makes carries the program's rules: the configured main window,
// one made on demand, and one a page asked for.
TEST(WebRules, EveryWebViewOfTheApplicationIsMadeWithThem) {
  ::unsetenv(kWebViewAutomationVariable);
  headless::HeadlessPlatform platform;
  Builder builder;
  auto app = testing::build_or_die(builder, platform);
  config::WindowEntry mini;
  mini.label = "mini";
  mini.url = "/mini";
  config::WindowEntry page_made = mini;
  page_made.label = "other";
  page_made.url = "https://example.com/";
  std::vector<WebRules> made;
  app->workers().post([&] {
    const AppHandle handle = app->handle();
    EXPECT_TRUE(handle.create_window(mini));
    EXPECT_TRUE(handle.create_window(page_made));
    handle.run_on_main_thread_and_wait([&] {
      for (const char* label : {"main", "mini", "other"}) {
        if (const headless::HeadlessWebView* webview = platform.webview(label))
          made.push_back(webview->attributes().rules);
      }
    });
    handle.exit(0);
  });
  ASSERT_TRUE(app->run());
  ASSERT_EQ(made.size(), 3u);
  for (const WebRules& rules : made)
    EXPECT_EQ(rules, program_web_rules(false));
}

TEST(WebRules, TheAutomationVariableReachesTheWebViews) {
  ::setenv(kWebViewAutomationVariable, "true", 1);
  headless::HeadlessPlatform platform;
  Builder builder;
  auto app = testing::build_or_die(builder, platform);
  ::unsetenv(kWebViewAutomationVariable);
  std::optional<WebRules> made;
  app->workers().post([&] {
    const AppHandle handle = app->handle();
    handle.run_on_main_thread_and_wait([&] {
      if (const headless::HeadlessWebView* webview = platform.webview("main"))
        made = webview->attributes().rules;
    });
    handle.exit(0);
  });
  ASSERT_TRUE(app->run());
  ASSERT_TRUE(made);
  EXPECT_TRUE(made->remote_automation);
}

TEST(WebExchange, MadeUpAnswersFollowTheRules) {
  const WebRules program = program_web_rules(false);
  const shell::EndpointResponse failure = failure_response(kUnansweredText, program);
  EXPECT_EQ(failure.status, 500);
  EXPECT_EQ(failure.headers.get("Content-Type"), "text/plain");
  EXPECT_EQ(failure.headers.get("Access-Control-Allow-Origin"), "*");
  EXPECT_EQ(testing::body_text(failure), "the request was dropped unanswered");

  const shell::EndpointResponse engine = plain_response(404, "unknown protocol", WebRules{});
  EXPECT_EQ(engine.status, 404);
  EXPECT_FALSE(engine.headers.get("Access-Control-Allow-Origin"));

  // An answer that names its own origin keeps it.
  shell::EndpointResponse own;
  own.headers.set("access-control-allow-origin", "https://service.example");
  const shell::EndpointResponse kept = with_rules(own, program);
  EXPECT_EQ(kept.headers.fields().size(), 1u);
  EXPECT_EQ(kept.headers.get("Access-Control-Allow-Origin"), "https://service.example");
}

}  // namespace
}  // namespace tarnwick::shell
