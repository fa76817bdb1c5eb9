#include "shell/modules/webview_module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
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
      {"get_all_webviews", Json::object(),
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
    EXPECT_EQ(
        call_from(platform, *app, "mini", std::string("plugin:webview|") + c.command, c.payload),
        c.expected);
  }
}

TEST(WebviewModule, CreateBuildsAWindowLikeTheConfiguredOnes) {
  HeadlessPlatform platform;
  auto app = testing::app_with_two_windows(platform);
  const Json options = {{"label", "chart"}, {"url", "/chart?symbol=TWK"},
                        {"title", "Chart"}, {"width", 500},
                        {"height", 400},    {"alwaysOnTop", true}};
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
      {"no options", Json::object(),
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

// A page's window stays inside the program's walls: every entry below is refused with its text,
// before anything is built or any folder made.
TEST(WebviewModule, CreateRefusesWhatAPageMayNotAsk) {
  const std::string command = "create_webview_window";
  const std::string folder_rule =
      "window entry: `dataDirectory` must be the name of one folder inside the program's data "
      "folder: 1 to 64 letters, digits, '-', '_' and '.', not ending in '.' and not a device "
      "name such as \"nul\"";
  // `protocol` includes its colon, as in "file:", because the message quotes it that way.
  auto scheme_rule = [](std::string_view protocol) {
    return "window entry: `url` must be an http or https address, not a " + std::string(protocol) +
           " one";
  };
  struct Case {
    const char* name;
    Json options;  // merged over {"label": "page"}
    std::string refusal;
  };
  // The folder rows probe the edges of the rule: 65 letters is one more than allowed, "..." uses
  // permitted characters but ends in a dot, and "NUL" and "com1.txt" show that device names match
  // in either case and with an extension. For browser arguments the key alone is refused, even
  // with an empty value. An http address passes the scheme rule, yet is still refused when its
  // host is the program's `ipc.localhost`.
  const Case cases[] = {
      {"absolute folder", {{"dataDirectory", "/tmp/elsewhere"}}, folder_rule},
      {"drive folder", {{"dataDirectory", "C:\\Users\\x"}}, folder_rule},
      {"parent", {{"dataDirectory", ".."}}, folder_rule},
      {"dot", {{"dataDirectory", "."}}, folder_rule},
      {"traversal", {{"dataDirectory", "../../escape"}}, folder_rule},
      {"two segments", {{"dataDirectory", "a/b"}}, folder_rule},
      {"backslash", {{"dataDirectory", "a\\b"}}, folder_rule},
      {"empty", {{"dataDirectory", ""}}, folder_rule},
      {"long", {{"dataDirectory", std::string(65, 'a')}}, folder_rule},
      {"unicode", {{"dataDirectory", "設定"}}, folder_rule},
      {"space", {{"dataDirectory", "my profile"}}, folder_rule},
      {"three dots", {{"dataDirectory", "..."}}, folder_rule},
      {"trailing dot", {{"dataDirectory", "charts."}}, folder_rule},
      {"device", {{"dataDirectory", "NUL"}}, folder_rule},
      {"device with extension", {{"dataDirectory", "com1.txt"}}, folder_rule},
      {"browser arguments",
       {{"additionalBrowserArgs", "--remote-debugging-port=9222"}},
       "window entry: `additionalBrowserArgs` cannot be set by a page"},
      {"empty browser arguments",
       {{"additionalBrowserArgs", ""}},
       "window entry: `additionalBrowserArgs` cannot be set by a page"},
      {"proxy",
       {{"proxyUrl", "http://127.0.0.1:8080"}},
       "window entry: `proxyUrl` cannot be set by a page"},
      {"devtools", {{"devtools", true}}, "window entry: `devtools` cannot be set by a page"},
      {"file", {{"url", "file:///etc/passwd"}}, scheme_rule("file:")},
      {"data", {{"url", "data:text/html,<script>1</script>"}}, scheme_rule("data:")},
      {"javascript", {{"url", "javascript:alert(1)"}}, scheme_rule("javascript:")},
      {"blob", {{"url", "blob:http://127.0.0.1/0b1c"}}, scheme_rule("blob:")},
      {"own protocol", {{"url", "ipc://localhost/x"}}, scheme_rule("ipc:")},
      {"own protocol over http",
       {{"url", "http://ipc.localhost/plugin%3Aapp%7Cversion"}},
       "window entry: `url` must not address the program's own ipc.localhost"},
      {"ftp", {{"url", "ftp://example.com/"}}, scheme_rule("ftp:")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessPlatform platform;
    // Emptied and made again for each case, so that a folder left by an earlier case or run cannot
    // affect the listing.
    const std::filesystem::path data = ::testing::TempDir() + "/tarnwick-page-window";
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    platform.system().set_local_data_folder(data.string());
    auto app = testing::app_with_two_windows(platform);
    Json options = c.options;
    // The rows leave the label out, and a shared one lets the check below look for a single window
    // name.
    options["label"] = "page";
    EXPECT_EQ(
        call_from(platform, *app, "main", "plugin:webview|" + command, {{"options", options}}),
        error(bridge::invalid_args_text("options", command, c.refusal)));
    EXPECT_EQ(platform.window("page"), nullptr);
    // Nothing was made beside the program's own folder.
    std::vector<std::string> made;
    // The walk is recursive and the paths are made relative to `data`, so a folder made inside the
    // program's own folder would show up as well as one beside it.
    for (const auto& item : std::filesystem::recursive_directory_iterator(data))
      made.push_back(std::filesystem::relative(item.path(), data).string());
    EXPECT_EQ(made, std::vector<std::string>{"com.tarnwick.desktop"});
  }
}

// What a page may ask: http and https pages (relative ones on the service), the shared profile
// or a named folder inside it, and devtools left off.
TEST(WebviewModule, CreateKeepsPageWindowsInsideTheDataFolder) {
  HeadlessPlatform platform;
  const std::filesystem::path data = ::testing::TempDir() + "/tarnwick-page-folders";
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  platform.system().set_local_data_folder(data.string());
  auto app = testing::app_with_two_windows(platform);
  const std::filesystem::path own = data / "com.tarnwick.desktop";
  struct Case {
    Json options;
    std::string url;
    std::filesystem::path folder;
  };
  const std::string origin = app->context().frontend_base_url().origin();
  const Case cases[] = {
      {{{"label", "a"}, {"url", "/chart"}}, origin + "/chart", own},
      {{{"label", "b"}, {"url", "https://example.com/x"}, {"dataDirectory", "charts"}},
       "https://example.com/x",
       own / "charts"},
      {{{"label", "c"}, {"url", "http://127.0.0.1:9/"}, {"dataDirectory", "v1.2_x-y"}},
       "http://127.0.0.1:9/",
       own / "v1.2_x-y"},
      {{{"label", "d"}, {"devtools", false}, {"dataDirectory", ".hidden.v2"}},
       origin + "/",
       own / ".hidden.v2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.dump());
    ASSERT_EQ(call_from(platform, *app, "main", "plugin:webview|create_webview_window",
                        {{"options", c.options}}),
              ok(nullptr));
    headless::HeadlessWebView* page = platform.webview(c.options["label"].get<std::string>());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->url(), c.url);
    EXPECT_EQ(page->attributes().data_folder, c.folder.string());
    EXPECT_FALSE(page->attributes().devtools);
    EXPECT_EQ(page->attributes().browser_arguments, std::nullopt);
    EXPECT_TRUE(std::filesystem::is_directory(c.folder));
  }
}

// Each named folder is a web view context of its own: pages hold at most eight at once, and a
// folder in use again, or a closed window's, does not count twice.
TEST(WebviewModule, PagesHoldAtMostEightNamedDataFolders) {
  HeadlessPlatform platform;
  const std::filesystem::path data = ::testing::TempDir() + "/tarnwick-page-bound";
  std::filesystem::remove_all(data);
  platform.system().set_local_data_folder(data.string());
  auto app = testing::app_with_two_windows(platform);
  auto create = [&](const std::string& label, const std::string& folder) {
    return call_from(platform, *app, "main", "plugin:webview|create_webview_window",
                     {{"options", {{"label", label}, {"dataDirectory", folder}}}});
  };
  // Folders f0 to f7 bring the count exactly to the limit of eight, and each of these calls must
  // still succeed.
  for (int i = 0; i < 8; ++i) {
    ASSERT_EQ(create("w" + std::to_string(i), "f" + std::to_string(i)), ok(nullptr)) << i;
  }
  EXPECT_EQ(create("again", "f3"), ok(nullptr));
  // With the limit already reached, a window on the shared profile can still open, since it names
  // no folder.
  EXPECT_EQ(call_from(platform, *app, "main", "plugin:webview|create_webview_window",
                      {{"options", {{"label", "shared"}}}}),
            ok(nullptr));
  const std::string bound =
      "window entry: `dataDirectory`: at most 8 named data folders can be in use at once; close "
      "a window that uses one";
  // "f8" would be the ninth distinct name. The refusal must also leave no window behind, because
  // the label "ninth" is used again below.
  EXPECT_EQ(create("ninth", "f8"), error(bound));
  EXPECT_EQ(platform.window("ninth"), nullptr);

  // "w0" is the sole user of "f0", so closing it frees a place. Closing "w3" would not do, as
  // "again" still uses "f3".
  platform.window("w0")->press_close_button();
  // The place is free once the loop has worked through the close, so the retry has to come after
  // this.
  platform.loop().run_until_idle();
  EXPECT_EQ(create("ninth", "f8"), ok(nullptr));
}

TEST(WebviewModule, APlatformFailureReachesThePage) {
  HeadlessPlatform platform;
  auto app = testing::app_with_two_windows(platform);
  // Set after the application has its two windows; set earlier, the failure would hit one of those
  // instead of "chart".
  platform.fail_next_window("no display");
  EXPECT_EQ(call_from(platform, *app, "main", "plugin:webview|create_webview_window",
                      {{"options", {{"label", "chart"}}}}),
            error("no display"));
  EXPECT_EQ(platform.window("chart"), nullptr);
}

// On a runtime that makes web views in the background the page hears of its window only once
// the web view is made, or why it was not.
TEST(WebviewModule, CreateAnswersOnceTheWebViewIsMade) {
  struct Case {
    const char* name;
    Result<void> outcome;
    PageReply reply;
    bool window_remains;
  };
  const Case cases[] = {
      {"made", success(), ok(nullptr), true},
      {"failed", fail("webview creation failed: environment: no runtime"),
       error("webview creation failed: environment: no runtime"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessPlatform platform;
    auto app = testing::app_with_two_windows(platform);
    platform.defer_next_webview();
    std::optional<PageReply> reply;
    testing::send_call(platform, *app, "main", "plugin:webview|create_webview_window",
                       {{"options", {{"label", "chart"}}}}, reply);
    ASSERT_NE(platform.window("chart"), nullptr);
    EXPECT_FALSE(reply) << "answered before the web view was made";

    platform.webview("chart")->finish_creation(c.outcome);
    platform.loop().run_until_idle();
    EXPECT_EQ(reply, c.reply);
    EXPECT_EQ(platform.window("chart") != nullptr, c.window_remains);
  }
}

}  // namespace
}  // namespace tarnwick::shell
