#include "src/one_copy.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/headless/headless_instance_claim.h"
#include "platform/headless/headless_platform.h"
#include "shell/builder.h"
#include "src/mini_window.h"
#include "unit/shell/shell_test_support.h"

namespace tarnwick::app {
namespace {

using headless::HeadlessPlatform;

// The running copy holds the claim; a second start (a second claim) brings its minimised main
// window forward and holds nothing; a quit request ends the running copy with status 0.
TEST(OneCopy, ASecondStartBringsTheRunningCopysMainWindowForward) {
  HeadlessPlatform platform;
  shell::Builder builder;
  auto app = shell::testing::build_or_die(builder, platform);
  auto claim = shell::claim_instance();
  ASSERT_TRUE(claim) << claim.error();
  ASSERT_NE(*claim, nullptr);
  ASSERT_TRUE(answer_later_starts(**claim, app->handle()));

  std::function<void()> check_then_quit;
  platform.loop().post([&] {
    (void)platform.window("main")->minimize();
    auto second = shell::claim_instance();
    ASSERT_TRUE(second) << second.error();
    EXPECT_EQ(*second, nullptr);
    // The running copy answers on its main thread, after this task.
    platform.loop().post([&] { check_then_quit(); });
  });
  check_then_quit = [&] {
    EXPECT_FALSE(platform.window("main")->is_minimized());
    EXPECT_EQ(platform.focused_window(), platform.window("main"));
    EXPECT_FALSE(platform.loop().requested_exit_code().has_value());
    EXPECT_TRUE(headless::send_instance_request(shell::InstanceRequest::kQuit));
  };
  auto result = app->run();
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(*result, 0);
  claim->reset();
  EXPECT_FALSE(headless::send_instance_request(shell::InstanceRequest::kShowMain));
}

// Main closed while the mini window stays: a second start makes main again.
TEST(OneCopy, ASecondStartMakesAClosedMainWindowAgain) {
  HeadlessPlatform platform;
  shell::Builder builder;
  builder.set_setup_hook(
      [](shell::AppHandle app) { return app.create_window(mini_window_entry()); });
  auto app = shell::testing::build_or_die(builder, platform);
  auto claim = shell::claim_instance();
  ASSERT_TRUE(claim) << claim.error();
  ASSERT_NE(*claim, nullptr);
  ASSERT_TRUE(answer_later_starts(**claim, app->handle()));
  std::function<void()> check;
  platform.loop().post([&] {
    platform.window("main")->press_close_button();
    ASSERT_EQ(platform.window("main"), nullptr);
    EXPECT_TRUE(headless::send_instance_request(shell::InstanceRequest::kShowMain));
    platform.loop().post([&] { check(); });
  });
  check = [&] {
    ASSERT_NE(platform.window("main"), nullptr);
    EXPECT_TRUE(platform.window("main")->is_visible());
    EXPECT_EQ(platform.focused_window(), platform.window("main"));
    app->handle().exit(0);
  };
  auto result = app->run();
  ASSERT_TRUE(result) << result.error();
  claim->reset();
}

}  // namespace
}  // namespace tarnwick::app
