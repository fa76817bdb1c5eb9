#include "platform/headless/headless_platform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnwick::headless {
namespace {

// Records what a backend reports, and answers close requests as told.
class RecordingDelegate : public shell::WindowDelegate {
 public:
  // Read anew at each close request, so a test can refuse one attempt and allow the next on the
  // same window.
  bool allow_close = true;
  std::vector<std::string> calls;

  void on_resized(shell::PhysicalSize) override { calls.push_back("resized"); }
  void on_moved(shell::PhysicalPosition) override { calls.push_back("moved"); }
  bool on_close_requested() override {
    calls.push_back("close requested");
    return allow_close;
  }
  void on_destroyed() override { calls.push_back("destroyed"); }
  // Gaining and losing focus are recorded as different words, so the list shows the direction of
  // each change.
  void on_focus_changed(bool focused) override { calls.push_back(focused ? "focus" : "blur"); }
  void on_scale_factor_changed(double, shell::PhysicalSize) override { calls.push_back("scale"); }
  void on_theme_changed(shell::Theme) override { calls.push_back("theme"); }
  void on_drag(const shell::DragEvent&) override { calls.push_back("drag"); }
  void on_menu_item(std::string_view) override { calls.push_back("menu"); }
};

shell::WindowAttributes attributes_for(const char* label) {
  shell::WindowAttributes attributes;
  attributes.label = label;
  return attributes;
}

TEST(HeadlessPlatform, FocusMovesBetweenWindowsAndCloseAsksTheDelegate) {
  HeadlessPlatform platform;
  RecordingDelegate first_delegate;
  RecordingDelegate second_delegate;
  auto first = platform.create_window(attributes_for("first"), first_delegate);
  auto second = platform.create_window(attributes_for("second"), second_delegate);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(platform.focused_window(), platform.window("second"));
  EXPECT_EQ(first_delegate.calls, (std::vector<std::string>{"focus", "blur"}));

  second_delegate.allow_close = false;
  platform.window("second")->press_close_button();
  EXPECT_NE(platform.window("second"), nullptr);
  second_delegate.allow_close = true;
  platform.window("second")->press_close_button();
  EXPECT_EQ(platform.window("second"), nullptr);
  EXPECT_EQ(second_delegate.calls,
            (std::vector<std::string>{"focus", "close requested", "close requested", "destroyed"}));
  EXPECT_EQ(platform.focused_window(), nullptr);
  EXPECT_FALSE((*second)->show());  // a destroyed window refuses every request
}

TEST(HeadlessPlatform, PlacesAndSizesWindowsFromTheirAttributes) {
  struct Case {
    const char* name;
    shell::WindowAttributes attributes;
    shell::PhysicalSize inner;
    shell::PhysicalPosition outer;
  };
  shell::WindowAttributes clamped = attributes_for("clamped");
  clamped.width = 500;
  clamped.height = 2000;
  clamped.min_width = 1024;
  clamped.max_height = 900;
  clamped.x = 10;
  clamped.y = 20;
  shell::WindowAttributes centred = attributes_for("centred");
  centred.width = 320;
  centred.height = 600;
  centred.center = true;
  const Case cases[] = {
      {"clamped", clamped, {1024, 900}, {10, 20}},
      {"centred", centred, {320, 600}, {800, 225}},  // outer height 630 with the title bar
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessPlatform platform;
    RecordingDelegate delegate;
    auto window = platform.create_window(c.attributes, delegate);
    ASSERT_TRUE(window);
    EXPECT_EQ((*window)->inner_size(), c.inner);
    EXPECT_EQ((*window)->outer_position(), c.outer);
    EXPECT_EQ((*window)->current_monitor()->size, (shell::PhysicalSize{1920, 1080}));
  }
}

}  // namespace
}  // namespace tarnwick::headless
