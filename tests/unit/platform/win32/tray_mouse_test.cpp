/*
 * Feeds raw tray mouse messages to translate_tray_mouse and pointer samples to TrayPointerTracker,
 * and checks the shell events that come back. The translation is tested as a plain function of
 * message, position and two menu settings, so no tray icon or window is needed. The tracker keeps
 * state between calls, so its test is one sequence whose order matters.
 */
#include "platform/win32/tray_mouse.h"

#include <gtest/gtest.h>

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
      {kRightButtonDoubleClick, Kind::kDoubleClick, MouseButton::kRight, ButtonState::kDown,
       false},
      {kMiddleButtonDown, Kind::kClick, MouseButton::kMiddle, ButtonState::kDown, false},
      {kMiddleButtonUp, Kind::kClick, MouseButton::kMiddle, ButtonState::kUp, false},
      {kMiddleButtonDoubleClick, Kind::kDoubleClick, MouseButton::kMiddle, ButtonState::kDown,
       false},
  };
  // Two different coordinates, so that a swap of x and y would show.
  const shell::PhysicalPoint at{12, 34};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Both menu settings are on here, so opens_menu depends on the message alone.
    const TrayMouseAction action = translate_tray_mouse(c.message, at, true, true);
    // A missing event ends the whole test here, before the pointer-like accesses below.
    ASSERT_TRUE(action.event);
    EXPECT_EQ(action.event->kind, c.kind);
    EXPECT_EQ(action.event->button, c.button);
    // The state is compared for single clicks only; the kDown in the double-click rows is not
    // checked.
    if (c.kind == Kind::kClick) EXPECT_EQ(action.event->state, c.state);
    EXPECT_EQ(action.event->position, at);
    EXPECT_EQ(action.open_menu, c.opens_menu);
  }
}

TEST(TrayMouse, TheMenuSettingsAreHonouredPerButtonAndOtherMessagesAreNoEvents) {
  // The third argument governs the left button and the fourth the right: a left release with
  // (false, true) opens nothing, a right release does.
  EXPECT_FALSE(translate_tray_mouse(kLeftButtonUp, {}, false, true).open_menu);
  EXPECT_TRUE(translate_tray_mouse(kRightButtonUp, {}, false, true).open_menu);
  EXPECT_FALSE(translate_tray_mouse(kRightButtonUp, {}, true, false).open_menu);
  // The click is still reported when the menu stays shut.
  EXPECT_TRUE(translate_tray_mouse(kLeftButtonUp, {}, false, false).event);
  for (std::uint32_t other : {kMouseMove, 0x007Bu /* WM_CONTEXTMENU */, 0x0400u /* NIN_SELECT */}) {
    const TrayMouseAction action = translate_tray_mouse(other, {}, true, true);
    EXPECT_FALSE(action.event) << other;
    EXPECT_FALSE(action.open_menu) << other;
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
