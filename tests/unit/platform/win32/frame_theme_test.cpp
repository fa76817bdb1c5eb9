/*
 * Checks two separate decisions as tables: which theme a window frame gets from the facts gathered
 * about the system, and by which method a given Windows build is told about it. Both functions
 * take plain values, so the cases do not depend on the machine running them.
 */
#include "platform/win32/frame_theme.h"

#include <gtest/gtest.h>

namespace tarnwick::win32 {
namespace {

using shell::Theme;

TEST(FrameTheme, TheValueDecidesThenTheSystemAndHighContrastForcesLight) {
  struct Case {
    const char* name;
    // The initialisers below give, in order: whether the system can draw dark frames, the value if
    // it could be read, whether the system says dark, and whether high contrast is on.
    ThemeFacts facts;
    Theme expected;
  };
  const Case cases[] = {
      {"value 0 is dark", {true, 0u, false, false}, Theme::kDark},
      {"value 1 is light", {true, 1u, true, false}, Theme::kLight},
      {"any other value is light", {true, 7u, true, false}, Theme::kLight},
      {"unread: system says dark", {true, std::nullopt, true, false}, Theme::kDark},
      {"unread: system says light", {true, std::nullopt, false, false}, Theme::kLight},
      {"dark with high contrast", {true, 0u, false, true}, Theme::kLight},
      {"no dark frames on this system", {false, 0u, true, false}, Theme::kLight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decide_frame_theme(c.facts), c.expected);
  }
}

TEST(FrameTheme, BuildsAreToldThroughTheAttributeOrTheWindowProperty) {
  using Kind = DarkFrameMethod::Kind;
  struct Case {
    std::uint32_t build;
    Kind kind;
    std::uint32_t attribute;
  };
  // The builds come in neighbouring pairs around each change: 17762 still uses the window property
  // and 17763 the attribute 19, then 18985 keeps 19 and 18986 moves to 20. The property method
  // carries the attribute 0.
  const Case cases[] = {
      {17134, Kind::kWindowProperty, 0}, {17762, Kind::kWindowProperty, 0},
      {17763, Kind::kDwmAttribute, 19},  {18985, Kind::kDwmAttribute, 19},
      {18986, Kind::kDwmAttribute, 20},  {22631, Kind::kDwmAttribute, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.build);
    const DarkFrameMethod method = dark_frame_method(c.build);
    EXPECT_EQ(method.kind, c.kind);
    EXPECT_EQ(method.attribute, c.attribute);
  }
}

}  // namespace
}  // namespace tarnwick::win32
