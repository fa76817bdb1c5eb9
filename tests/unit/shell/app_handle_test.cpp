#include "shell/app_handle.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "shell/builder.h"
#include "shell/tray_options.h"
#include "unit/shell/shell_test_support.h"

namespace tarnwick::shell {
namespace {

using headless::HeadlessPlatform;

TEST(ShellAppHandle, TrayKeepsItsSettingsAndHandsEventsToItsHandlers) {
  HeadlessPlatform platform;
  Builder builder;
  auto app = testing::build_or_die(builder, platform);
  AppHandle handle = app->handle();
  ASSERT_TRUE(handle.default_window_icon().has_value());
  const RgbaImage& icon = *handle.default_window_icon();

  std::vector<std::string> chosen;
  std::vector<TrayEvent::Kind> events;
  TrayOptions options;
  options.attributes.icon = RgbaImage{icon.rgba, icon.width, icon.height};
  options.attributes.tooltip = "tip";
  options.attributes.menu = {MenuItemAttributes::plain("open", "Open"),
                             MenuItemAttributes::plain("quit", "Quit")};
  options.on_menu_item = [&](AppHandle, std::string_view id) { chosen.emplace_back(id); };
  options.on_tray_event = [&](AppHandle, const TrayEvent& event) { events.push_back(event.kind); };
  auto id = handle.create_tray(options);
  ASSERT_TRUE(id) << id.error();

  ASSERT_EQ(platform.trays().size(), 1u);
  headless::HeadlessTray& tray = *platform.trays()[0];
  EXPECT_EQ(tray.id(), *id);
  EXPECT_EQ(tray.icon().rgba.size(), 4096u);
  EXPECT_EQ(tray.tooltip(), "tip");
  EXPECT_EQ(tray.menu(), options.attributes.menu);
  EXPECT_TRUE(tray.attributes().menu_on_left_click);
  EXPECT_TRUE(tray.attributes().menu_on_right_click);

  tray.click_and_release(MouseButton::kLeft);
  tray.double_click(MouseButton::kLeft);
  tray.choose("quit");
  tray.choose("nonsense");
  EXPECT_EQ(chosen, (std::vector<std::string>{"quit", "nonsense"}));
  EXPECT_EQ(events, (std::vector<TrayEvent::Kind>{TrayEvent::Kind::kClick, TrayEvent::Kind::kClick,
                                                  TrayEvent::Kind::kDoubleClick}));

  platform.fail_next_tray("no notification area");
  auto failed = handle.create_tray(options);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "no notification area");
}

TEST(ShellAppHandle, RunOnMainThreadWaitsForTheLoopAndFailsOnceItStopped) {
  HeadlessPlatform platform;
  Builder builder;
  builder.set_setup_hook([](AppHandle) { return success(); });
  auto app = testing::build_or_die(builder, platform);
  AppHandle handle = app->handle();

  // The outer optional shows whether the worker got as far as storing a result; the inner Result
  // is the outcome of the call.
  std::optional<Result<int>> during_run;
  // Posted before run(), so the worker may ask for the main thread before the loop has started.
  app->workers().post([&] {
    during_run.emplace(handle.run_on_main_thread<int>([&]() -> Result<int> {
      EXPECT_TRUE(handle.is_main_thread());
      return 42;
    }));
    // Must follow the stored result: it ends the loop, which lets run() below return.
    handle.exit(0);
  });
  ASSERT_TRUE(app->run());
  ASSERT_TRUE(during_run.has_value());
  ASSERT_TRUE(*during_run);
  EXPECT_EQ(**during_run, 42);

  // After the loop stopped nothing waits forever.
  Result<int> after = 0;
  std::thread late([&] { after = handle.run_on_main_thread<int>([] { return Result<int>(1); }); });
  // This join would hang if the call waited for a loop that no longer runs.
  late.join();
  ASSERT_FALSE(after);
  EXPECT_EQ(after.error(), kEventLoopStoppedText);
}

}  // namespace
}  // namespace tarnwick::shell
