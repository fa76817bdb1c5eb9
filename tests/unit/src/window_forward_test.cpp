#include "src/window_forward.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "shell/builder.h"
#include "shell/window_handle.h"
#include "src/mini_window.h"
#include "src/tray.h"
#include "unit/shell/shell_test_support.h"

namespace tarnwick::app {
namespace {

using headless::HeadlessPlatform;
using headless::HeadlessWindow;

// What the user did to the window before asking for it.
struct Before {
  const char* name;
  std::function<void(HeadlessWindow&)> act;
  bool closes;  // the window is gone afterwards
};

// How the user asked for it.
struct Ask {
  const char* name;
  std::string_view label;  // the window asked for
  std::function<void(shell::AppHandle)> act;
};

const std::vector<Before>& befores() {
  static const std::vector<Before> list = {
      {"hidden", [](HeadlessWindow& window) { (void)window.hide(); }, false},
      {"minimised", [](HeadlessWindow& window) { (void)window.minimize(); }, false},
      {"closed", [](HeadlessWindow& window) { window.press_close_button(); }, true},
  };
  return list;
}

const std::vector<Ask>& asks() {
  static const std::vector<Ask> list = {
      {"the open item", kMainWindowLabel,
       [](shell::AppHandle app) { on_tray_menu_item(app, kOpenItem); }},
      {"a click on the icon", kMainWindowLabel,
       [](shell::AppHandle app) {
         shell::TrayEvent click;
         click.kind = shell::TrayEvent::Kind::kClick;
         on_tray_icon_event(app, click);
       }},
      {"the mini item", kMiniWindowLabel,
       [](shell::AppHandle app) { on_tray_menu_item(app, kMiniItem); }},
  };
  return list;
}

// With main (from the configuration) and mini open, the window asked for is hidden, minimised
// or closed (the other one stays, so the program runs on), then asked for: it ends shown, not
// minimised and focused, and a closed one is made again from its entry.
TEST(WindowForward, TheAskedWindowEndsShownRestoredAndFocused) {
  for (const Ask& ask : asks()) {
    for (const Before& before : befores()) {
      SCOPED_TRACE(std::string(ask.name) + " after the window was " + before.name);
      HeadlessPlatform platform;
      shell::Builder builder;
      builder.set_setup_hook(
          [](shell::AppHandle app) { return app.create_window(mini_window_entry()); });
      auto app = shell::testing::build_or_die(builder, platform);
      const shell::AppHandle handle = app->handle();
      const std::string label(ask.label);
      std::string url;
      platform.loop().post([&] {
        HeadlessWindow* window = platform.window(label);
        ASSERT_NE(window, nullptr);
        url = platform.webview(label)->url();
        before.act(*window);
        EXPECT_EQ(platform.window(label) == nullptr, before.closes);
      });
      platform.loop().post([&] { ask.act(handle); });
      platform.loop().post([&] {
        EXPECT_FALSE(platform.loop().requested_exit_code().has_value());
        handle.exit(0);
        HeadlessWindow* window = platform.window(label);
        ASSERT_NE(window, nullptr) << "not made again";
        EXPECT_TRUE(window->is_visible());
        EXPECT_FALSE(window->is_minimized());
        EXPECT_EQ(platform.focused_window(), window);
        EXPECT_EQ(platform.webview(label)->url(), url);
      });
      auto result = app->run();
      ASSERT_TRUE(result) << result.error();
      EXPECT_EQ(*result, 0);
    }
  }
}

// A window that cannot be made again says why; nothing else changes.
TEST(WindowForward, AWindowThatCannotBeMadeAgainFailsWithTheShellsText) {
  HeadlessPlatform platform;
  shell::Builder builder;
  builder.set_setup_hook(
      [](shell::AppHandle app) { return app.create_window(mini_window_entry()); });
  auto app = shell::testing::build_or_die(builder, platform);
  const shell::AppHandle handle = app->handle();
  platform.loop().post([&] {
    platform.window("main")->press_close_button();
    platform.fail_next_window("no display");
    std::optional<Result<void>> brought;
    bring_main_window_forward(handle, [&brought](Result<void> outcome) { brought = outcome; });
    ASSERT_TRUE(brought);
    ASSERT_FALSE(*brought);
    EXPECT_EQ(brought->error(), "no display");
    EXPECT_EQ(platform.window("main"), nullptr);
    EXPECT_NE(platform.window("mini"), nullptr);
    handle.exit(0);
  });
  auto result = app->run();
  ASSERT_TRUE(result) << result.error();
}

}  // namespace
}  // namespace tarnwick::app
