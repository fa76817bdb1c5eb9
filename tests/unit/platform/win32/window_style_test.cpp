#include "platform/win32/window_style.h"

#include <gtest/gtest.h>

namespace tarnwick::win32 {
namespace {

shell::WindowAttributes main_window() {
  shell::WindowAttributes attributes;
  attributes.width = 1440;
  attributes.height = 900;
  attributes.min_width = 1024;
  attributes.min_height = 700;
  return attributes;
}

shell::WindowAttributes mini_window() {
  shell::WindowAttributes attributes;
  attributes.width = 320;
  attributes.height = 600;
  attributes.resizable = false;
  attributes.always_on_top = true;
  return attributes;
}

TEST(WindowStyle, TheMainWindowHasAFullFrameAndTheMiniWindowNoSizingBorderAndStaysOnTop) {
  const WindowStyle main = window_style(main_window());
  EXPECT_EQ(main.style, kWsClipChildren | kWsCaption | kWsSysMenu | kWsThickFrame | kWsMinimizeBox |
                            kWsMaximizeBox);
  EXPECT_EQ(main.ex_style, kWsExAppWindow);

  const WindowStyle mini = window_style(mini_window());
  EXPECT_EQ(mini.style & kWsThickFrame, 0u);
  EXPECT_EQ(mini.style & kWsMaximizeBox, 0u);  // a fixed size cannot be maximised either
  EXPECT_NE(mini.style & kWsMinimizeBox, 0u);
  EXPECT_NE(mini.style & kWsCaption, 0u);
  EXPECT_EQ(mini.ex_style, kWsExTopmost | kWsExAppWindow);
}

TEST(WindowStyle, UndecoratedAndTaskbarLessWindows) {
  shell::WindowAttributes attributes;
  attributes.decorations = false;
  attributes.skip_taskbar = true;
  const WindowStyle style = window_style(attributes);
  EXPECT_NE(style.style & kWsPopup, 0u);
  EXPECT_EQ(style.style & (kWsCaption | kWsThickFrame), 0u);
  EXPECT_EQ(style.ex_style, kWsExToolWindow);
}

TEST(WindowStyle, LogicalPixelsScaleByTheMonitorsDpiIncludingFractionalScales) {
  struct Case {
    std::uint32_t dpi;
    double scale;
    std::int32_t main_width, main_height, mini_width, minimum_width;
  };
  // The scale is the DPI over 96: 120 / 96 is 1.25, and 900 * 1.25 is 1125. These products are all
  // whole numbers, so rounding needs its own check below.
  const Case cases[] = {
      {96, 1.0, 1440, 900, 320, 1024},   {120, 1.25, 1800, 1125, 400, 1280},
      {144, 1.5, 2160, 1350, 480, 1536}, {168, 1.75, 2520, 1575, 560, 1792},
      {192, 2.0, 2880, 1800, 640, 2048},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    const double scale = scale_factor_from_dpi(c.dpi);
    EXPECT_DOUBLE_EQ(scale, c.scale);
    EXPECT_EQ(to_physical(1440, scale), c.main_width);
    EXPECT_EQ(to_physical(900, scale), c.main_height);
    EXPECT_EQ(to_physical(320, scale), c.mini_width);
    EXPECT_EQ(to_physical(1024, scale), c.minimum_width);
  }
  EXPECT_DOUBLE_EQ(scale_factor_from_dpi(0), 1.0);  // an unknown DPI is the base
  EXPECT_EQ(to_physical(101, 1.25), 126);           // 126.25 rounds to the nearest pixel
}

}  // namespace
}  // namespace tarnwick::win32
