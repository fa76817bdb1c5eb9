#include "platform/win32/tray_mouse.h"

#include <gtest/gtest.h>

#include <utility>

namespace tarnwick::win32 {
namespace {

using shell::ButtonState;
using shell::MouseButton;
using Kind = shell::TrayEvent::Kind;

TEST(TrayMouse, ButtonMessagesBecomeClicksAndReleasesOpenTheMenu) {
  struct Case {
    std::uint32_t message;
    Kind kind;
    MouseButton button;
    ButtonState state;
    bool opens_menu;
  };
  const Case cases[] = {
      {kLeftButtonDown, Kind::kClick, MouseButton::kLeft, ButtonState::kDown, false},
      {kLeftButtonUp, Kind::kClick, MouseButton::kLeft, ButtonState::kUp, true},
      {kLeftButtonDoubleClick, Kind::kDoubleClick, MouseButton::kLeft, ButtonState::kDown, false},
      {kRightButtonDown, Kind::kClick, MouseButton::kRight, ButtonState::kDown, false},
      {kRightButtonUp, Kind::kClick, MouseButton::kRight, ButtonState::kUp, true},
      {kRightButtonDoubleClick, Kind::kDoubleClick, MouseButton::kRight, ButtonState::kDown, false},
      {kMiddleButtonDown, Kind::kClick, MouseButton::kMiddle, ButtonState::kDown, false},
      {kMiddleButtonUp, Kind::kClick, MouseButton::kMiddle, ButtonState::kUp, false},
      {kMiddleButtonDoubleClick, Kind::kDoubleClick, MouseButton::kMiddle, ButtonState::kDown,
       false},
  };
  const shell::PhysicalPoint at{12, 34};
  const shell::PhysicalPoint anchor{900, 1060};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const TrayMouseAction action = translate_tray_mouse(c.message, 0, at, anchor, true, true);
    ASSERT_EQ(action.events.size(), 1u);
    EXPECT_EQ(action.events[0].kind, c.kind);
    EXPECT_EQ(action.events[0].button, c.button);
    if (c.kind == Kind::kClick) {
      EXPECT_EQ(action.events[0].state, c.state);
    }
    EXPECT_EQ(action.events[0].position, at);
    EXPECT_EQ(action.open_menu, c.opens_menu);
    EXPECT_FALSE(action.at_anchor);
  }
}

TEST(TrayMouse, TheMenuSettingsAreHonouredPerButtonAndOtherMessagesAreNoEvents) {
  EXPECT_FALSE(translate_tray_mouse(kLeftButtonUp, 0, {}, {}, false, true).open_menu);
  EXPECT_TRUE(translate_tray_mouse(kRightButtonUp, 0, {}, {}, false, true).open_menu);
  EXPECT_FALSE(translate_tray_mouse(kRightButtonUp, 0, {}, {}, true, false).open_menu);
  // The click is still reported when the menu stays shut.
  EXPECT_EQ(translate_tray_mouse(kLeftButtonUp, 0, {}, {}, false, false).events.size(), 1u);
  // A move, the select that follows a left click, the context menu that follows a right click.
  const std::pair<std::uint32_t, std::uint32_t> others[] = {
      {kMouseMove, 0}, {kSelect, kLeftButtonUp}, {kContextMenu, kRightButtonUp}};
  for (const auto& [message, previous] : others) {
    const TrayMouseAction action = translate_tray_mouse(message, previous, {}, {}, true, true);
    EXPECT_TRUE(action.events.empty()) << message;
    EXPECT_FALSE(action.open_menu) << message;
  }
}

// Enter or Space on the icon is a left click, Shift+F10 or the menu key a right click, both at
// the icon's anchor point, where the menu then opens.
TEST(TrayMouse, TheKeyboardClicksAtTheAnchorPoint) {
  struct Case {
    const char* name;
    std::uint32_t message;
    std::uint32_t previous;
    MouseButton button;
    bool menu_on_left_click;
    bool menu_on_right_click;
    bool opens_menu;
  };
  const Case cases[] = {
      {"key select", kKeySelect, 0, MouseButton::kLeft, true, false, true},
      {"key select, no menu on the left", kKeySelect, 0, MouseButton::kLeft, false, true, false},
      {"key select after a right click", kKeySelect, kRightButtonUp, MouseButton::kLeft, true, true,
       true},
      {"context menu key", kContextMenu, 0, MouseButton::kRight, false, true, true},
      {"context menu key, no menu on the right", kContextMenu, 0, MouseButton::kRight, true, false,
       false},
      {"context menu key after an earlier menu", kContextMenu, kContextMenu, MouseButton::kRight,
       true, true, true},
      {"context menu key after a left click", kContextMenu, kLeftButtonUp, MouseButton::kRight,
       true, true, true},
  };
  const shell::PhysicalPoint pointer{5, 5};
  const shell::PhysicalPoint anchor{1800, 1050};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TrayMouseAction action = translate_tray_mouse(
        c.message, c.previous, pointer, anchor, c.menu_on_left_click, c.menu_on_right_click);
    ASSERT_EQ(action.events.size(), 2u);
    EXPECT_EQ(action.events[0].kind, Kind::kClick);
    EXPECT_EQ(action.events[0].state, ButtonState::kDown);
    EXPECT_EQ(action.events[1].kind, Kind::kClick);
    EXPECT_EQ(action.events[1].state, ButtonState::kUp);
    for (const shell::TrayEvent& event : action.events) {
      EXPECT_EQ(event.button, c.button);
      EXPECT_EQ(event.position, anchor);
    }
    EXPECT_EQ(action.open_menu, c.opens_menu);
    EXPECT_TRUE(action.at_anchor);
  }
}

TEST(TrayMouse, ThePointerEntersMovesAndLeavesOnce) {
  TrayPointerTracker tracker;
  EXPECT_FALSE(tracker.polled({1, 1}, false));  // never entered: nothing to leave
  EXPECT_EQ(tracker.moved({1, 1}).kind, Kind::kEnter);
  EXPECT_EQ(tracker.moved({2, 1}).kind, Kind::kMove);
  EXPECT_FALSE(tracker.polled({2, 1}, true));  // still over the icon
  auto left = tracker.polled({50, 50}, false);
  ASSERT_TRUE(left);
  EXPECT_EQ(left->kind, Kind::kLeave);
  EXPECT_EQ(left->position, (shell::PhysicalPoint{50, 50}));
  EXPECT_FALSE(tracker.polled({60, 60}, false));  // left once
  // Leaving resets the tracker, so the next move counts as an entry again, not as a move.
  EXPECT_EQ(tracker.moved({3, 3}).kind, Kind::kEnter);
}

}  // namespace
}  // namespace tarnwick::win32
