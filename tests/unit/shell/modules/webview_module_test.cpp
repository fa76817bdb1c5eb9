#include "shell/modules/webview_module.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/arguments.h"
#include "unit/shell/modules/module_test_support.h"

namespace tarnwick::shell {
namespace {

using bridge::Json;
using headless::HeadlessPlatform;
using testing::call_from;
using testing::error;
using testing::ok;
using testing::PageReply;

TEST(WebviewModule, QueriesAnswerAboutTheAddressedWebView) {
  struct Case {
    const char* command;
    Json payload;
    PageReply expected;
  };
  const Case cases[] = {
      {"get_all_webviews",
       Json::object(),
       ok(Json::parse(R"([{"window_label": "main", "label": "main"},
                          {"window_label": "mini", "label": "mini"}])"))},
      {"webview_size", Json::object(), ok({{"width", 320}, {"height", 600}})},
      {"webview_size", {{"label", ""}}, ok({{"width", 320}, {"height", 600}})},
      {"webview_size", {{"label", "main"}}, ok({{"width", 1440}, {"height", 900}})},
      {"webview_position", Json::object(), ok({{"x", 0}, {"y", 0}})},
      {"webview_size", {{"label", "elsewhere"}}, error("webview not found")},
      {"webview_position", {{"label", "elsewhere"}}, error("webview not found")},
      {"webview_size",
       {{"label", true}},
       error(bridge::invalid_args_text("label", "webview_size",
                                       bridge::wrong_type_reason(Json(true), "a string")))},
      {"internal_toggle_devtools", Json::object(),
       error("Command internal_toggle_devtools not found")},
  };
  HeadlessPlatform platform;
  auto app = testing::app_with_two_windows(platform);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.payload.dump());
    EXPECT_EQ(call_from(platform, *app, "mini", std::string("plugin:webview|") + c.command,
                        c.payload),
              c.expected);
  }
}

TEST(WebviewModule, CreateBuildsAWindowLikeTheConfiguredOnes) {
  HeadlessPlatform platform;
  auto app = testing::app_with_two_windows(platform);
  const Json options = {{"label", "chart"}, {"url", "/chart?symbol=TWK"}, {"title", "Chart"},
                        {"width", 500},     {"height", 400},              {"alwaysOnTop", true}};
  ASSERT_EQ(call_from(platform, *app, "main", "plugin:webview|create_webview_window",
                      {{"options", options}}),
            ok(nullptr));

  headless::HeadlessWindow* window = platform.window("chart");
  headless::HeadlessWebView* page = platform.webview("chart");
  ASSERT_NE(window, nullptr);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(window->title(), "Chart");
  EXPECT_EQ(window->inner_size(), (PhysicalSize{500, 400}));
  EXPECT_TRUE(window->is_always_on_top());
  EXPECT_EQ(page->url(), app->context().frontend_base_url().origin() + "/chart?symbol=TWK");
  // The same injected scripts as every window, with its own labels.
  EXPECT_EQ(page->init_scripts().size(), platform.webview("main")->init_scripts().size());
  ASSERT_FALSE(page->init_scripts().empty());
  EXPECT_EQ(call_from(platform, *app, "main", "plugin:window|get_all_windows"),
            ok({"main", "mini", "chart"}));

  // The access table grants nothing to a window other than main and mini.
  EXPECT_EQ(call_from(platform, *app, "chart", "plugin:window|title"),
            error("Command plugin:window|title not allowed by ACL"));
  EXPECT_EQ(call_from(platform, *app, "chart", "plugin:app|version"),
            error("Command plugin:app|version not allowed by ACL"));
}

TEST(WebviewModule, CreateRefusesTakenLabelsAndBadOptions) {
  struct Case {
    const char* name;
    Json payload;
    PageReply expected;
  };
  const std::string command = "create_webview_window";
  const Case cases[] = {
      {"taken by a window",
       {{"options", {{"label", "mini"}, {"url", "/mini"}}}},
       error("a window with label `mini` already exists")},
      {"no options",
       Json::object(),
       error(bridge::invalid_args_text("options", command,
                                       bridge::missing_key_reason(command, "options")))},
      {"no label",
       {{"options", {{"url", "/x"}}}},
       error(bridge::invalid_args_text("options", command, "window entry: `label` is required"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessPlatform platform;
    auto app = testing::app_with_two_windows(platform);
    EXPECT_EQ(call_from(platform, *app, "main", "plugin:webview|" + command, c.payload),
              c.expected);
    EXPECT_EQ(platform.windows().size(), 2u);
    EXPECT_EQ(platform.windows_created(), 2u);
  }
}

TEST(WebviewModule, APlatformFailureReachesThePage) {
  HeadlessPlatform platform;
  auto app = testing::app_with_two_windows(platform);
  platform.fail_next_window("no display");
  EXPECT_EQ(call_from(platform, *app, "main", "plugin:webview|create_webview_window",
                      {{"options", {{"label", "chart"}}}}),
            error("no display"));
  EXPECT_EQ(platform.window("chart"), nullptr);
}

}  // namespace
}  // namespace tarnwick::shell
