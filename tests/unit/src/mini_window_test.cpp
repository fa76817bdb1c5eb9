// open_mini_window on a runtime that makes web views in the background: the page hears the
// outcome only once the mini window's web view is made, a second call meanwhile waits for the
// same outcome, and a failure is the page's rejection with the shell's text.
#include "src/mini_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "shell/builder.h"
#include "unit/shell/modules/module_test_support.h"

namespace tarnwick::app {
namespace {

using headless::HeadlessPlatform;
using shell::testing::error;
using shell::testing::ok;
using shell::testing::PageReply;

// How the making of the mini window's web view ends.
struct Ending {
  const char* name;
  std::function<void(HeadlessPlatform&)> act;
  PageReply reply;      // what both waiting calls get
  bool window_remains;  // the mini window is there afterwards
};

// An application with the program's command handler and its main window, whose next web view
// finishes later, as WebView2's do.
std::unique_ptr<shell::Application> app_making_web_views_later(HeadlessPlatform& platform) {
  shell::Builder builder;
  builder.set_command_handler(handle_application_command);
  auto app = shell::testing::build_or_die(builder, platform);
  EXPECT_TRUE(app->handle().create_window(config::main_window_entry()));
  platform.defer_next_webview();
  return app;
}

void call_open_mini_window(HeadlessPlatform& platform, shell::Application& app,
                           std::optional<PageReply>& reply) {
  shell::testing::send_call(platform, app, "main", kOpenMiniWindowCommand, bridge::Json::object(),
                            reply);
}

TEST(OpenMiniWindow, AnswersOnceTheWebViewIsMadeAndASecondCallWaitsForTheSameWindow) {
  const std::vector<Ending> endings = {
      {"made",
       [](HeadlessPlatform& platform) { platform.webview("mini")->finish_creation(success()); },
       ok(nullptr), true},
      {"failed",
       [](HeadlessPlatform& platform) {
         platform.webview("mini")->finish_creation(
             fail("webview creation failed: controller: Access is denied. (os error 5)"));
       },
       error("webview creation failed: controller: Access is denied. (os error 5)"), false},
      {"closed first",
       [](HeadlessPlatform& platform) { platform.window("mini")->press_close_button(); },
       error(std::string(shell::kClosedBeforeReadyText)), false},
  };
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.name);
    HeadlessPlatform platform;
    auto app = app_making_web_views_later(platform);

    std::optional<PageReply> first;
    std::optional<PageReply> second;
    call_open_mini_window(platform, *app, first);
    ASSERT_NE(platform.window("mini"), nullptr);
    EXPECT_FALSE(first) << "answered before the web view was made";
    call_open_mini_window(platform, *app, second);
    EXPECT_FALSE(second);
    EXPECT_EQ(platform.windows_created(), 2u);  // main and one mini

    ending.act(platform);
    platform.loop().run_until_idle();
    EXPECT_EQ(first, ending.reply);
    EXPECT_EQ(second, ending.reply);
    EXPECT_EQ(platform.window("mini") != nullptr, ending.window_remains);
    EXPECT_EQ(platform.windows_created(), 2u);
    if (ending.window_remains) {
      EXPECT_EQ(platform.focused_window(), platform.window("mini"));
    }
  }
}

// After a failure nothing is remembered: the next call makes a fresh window.
TEST(OpenMiniWindow, AFailedWindowIsMadeAfreshByTheNextCall) {
  HeadlessPlatform platform;
  auto app = app_making_web_views_later(platform);
  std::optional<PageReply> failed;
  call_open_mini_window(platform, *app, failed);
  platform.webview("mini")->finish_creation(fail("no runtime"));
  platform.loop().run_until_idle();
  ASSERT_EQ(failed, error("no runtime"));

  std::optional<PageReply> again;
  call_open_mini_window(platform, *app, again);
  EXPECT_EQ(again, ok(nullptr));  // this time the web view is ready at once
  EXPECT_NE(platform.window("mini"), nullptr);
  EXPECT_EQ(platform.windows_created(), 3u);
}

}  // namespace
}  // namespace tarnwick::app
