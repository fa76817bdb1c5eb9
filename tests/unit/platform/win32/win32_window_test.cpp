// A top-level window under Wine, on a virtual X screen: the context menu opens after
// popup_menu has returned, the menu bar is destroyed once, with the window, and the web view
// hears the window move and be minimised, hidden and shown.
#include "platform/win32/win32_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "unit/platform/win32/menu_user.h"

namespace tarnwick::win32 {
namespace {

using ::testing::ElementsAre;
using testing::MenuUser;

class RecordingWindowDelegate : public shell::WindowDelegate {
 public:
  void on_resized(shell::PhysicalSize) override {}
  void on_moved(shell::PhysicalPosition) override {}
  bool on_close_requested() override { return true; }
  void on_destroyed() override { destroyed = true; }
  void on_focus_changed(bool) override {}
  void on_scale_factor_changed(double, shell::PhysicalSize) override {}
  void on_theme_changed(shell::Theme) override {}
  void on_drag(const shell::DragEvent&) override {}
  void on_menu_item(std::string_view item_id) override { items.emplace_back(item_id); }

  bool destroyed = false;
  std::vector<std::string> items;
};

shell::WindowAttributes window_attributes() {
  shell::WindowAttributes attributes;
  attributes.label = "main";
  attributes.title = "Menus";
  attributes.width = 400;
  attributes.height = 300;
  return attributes;
}

std::vector<shell::MenuItemAttributes> menu_of(std::initializer_list<const char*> ids) {
  std::vector<shell::MenuItemAttributes> menu;
  for (const char* id : ids)
    menu.push_back(shell::MenuItemAttributes::plain(id, std::string("item ") + id));
  return menu;
}

// The page's call is answered before the menu's modal loop runs, and nothing else runs inside
// the call; the choice arrives later.
TEST(Win32Window, PopupMenuReturnsBeforeTheMenuLoopAndReportsTheChoiceLater) {
  RecordingWindowDelegate delegate;
  auto window = Win32Window::create(window_attributes(), delegate);
  ASSERT_TRUE(window) << window.error();
  bool returned = false;
  bool returned_when_shown = false;
  MenuUser user;
  user.choose = 2;
  user.while_open = [&](HWND) { returned_when_shown = returned; };
  testing::expect_menu(user);
  ASSERT_TRUE((*window)->popup_menu(menu_of({"copy", "paste"}), shell::PhysicalPosition{10, 10}));
  returned = true;
  EXPECT_FALSE(user.saw_menu);
  EXPECT_TRUE(testing::pump_until([&] { return !delegate.items.empty(); }));
  EXPECT_TRUE(user.saw_menu);
  EXPECT_TRUE(returned_when_shown);
  EXPECT_THAT(delegate.items, ElementsAre("paste"));
}

TEST(Win32Window, AWindowReleasedWhileItsPopupIsOpenReportsNothing) {
  RecordingWindowDelegate delegate;
  auto window = Win32Window::create(window_attributes(), delegate);
  ASSERT_TRUE(window) << window.error();
  MenuUser user;
  user.choose = 1;
  user.while_open = [&](HWND) { window->reset(); };
  testing::expect_menu(user);
  ASSERT_TRUE((*window)->popup_menu(menu_of({"copy", "paste"}), std::nullopt));
  EXPECT_TRUE(testing::pump_until([&] { return user.saw_menu && !*window; }));
  testing::pump_until([] { return false; }, 300);  // whatever the menu's end brings
  EXPECT_TRUE(delegate.items.empty());
}

// The window destroys the menu bar it holds; the program must not destroy it again (the handle
// may by then name another menu). On Windows a second DestroyMenu on the old handle leaves
// ERROR_INVALID_MENU_HANDLE behind, which this reads; Wine fails that call without a word, so
// under Wine the case passes either way.
TEST(Win32Window, TheMenuBarIsDestroyedOnceWithItsWindow) {
  const bool released_by_shell[] = {false, true};
  for (const bool released : released_by_shell) {
    SCOPED_TRACE(released ? "the shell releases the window" : "the window is destroyed");
    RecordingWindowDelegate delegate;
    auto window = Win32Window::create(window_attributes(), delegate);
    ASSERT_TRUE(window) << window.error();
    ASSERT_TRUE((*window)->set_menu(menu_of({"file", "help"})));
    HMENU bar = GetMenu((*window)->handle());
    ASSERT_NE(bar, nullptr);
    if (!released) {
      ASSERT_TRUE((*window)->destroy());
      EXPECT_TRUE(delegate.destroyed);
    }
    SetLastError(ERROR_SUCCESS);
    window->reset();
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_FALSE(IsMenu(bar));
  }
}

// What the web view hears of its window.
class RecordingContent : public WindowContent {
 public:
  void on_client_resized(const RECT&) override {}
  void on_window_focused() override {}
  void on_window_moved() override { ++moves; }
  void on_window_shown(bool now) override { shown = now; }

  int moves = 0;
  std::optional<bool> shown;
};

TEST(Win32Window, TheContentHearsTheWindowMoveAndBeMinimisedHiddenAndShown) {
  RecordingWindowDelegate delegate;
  auto window = Win32Window::create(window_attributes(), delegate);
  ASSERT_TRUE(window) << window.error();
  RecordingContent content;
  (*window)->set_content(&content);
  struct Step {
    const char* name;
    std::function<void()> act;
    bool shown;
  };
  const Step steps[] = {
      {"minimised", [&] { ASSERT_TRUE((*window)->minimize()); }, false},
      {"restored", [&] { ASSERT_TRUE((*window)->unminimize()); }, true},
      {"hidden", [&] { ASSERT_TRUE((*window)->hide()); }, false},
      {"shown", [&] { ASSERT_TRUE((*window)->show()); }, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    content.shown.reset();
    step.act();
    testing::pump_until([&] { return content.shown.has_value(); }, 2000);
    EXPECT_EQ(content.shown, step.shown);
  }
  const int moves = content.moves;
  SetWindowPos((*window)->handle(), nullptr, 50, 60, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_GT(content.moves, moves);
  (*window)->set_content(nullptr);
}

}  // namespace
}  // namespace tarnwick::win32
