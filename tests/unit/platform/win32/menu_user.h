// Plays the user at a popup menu from inside the menu's own modal loop, under Wine: a thread
// timer (which the loop dispatches, as it dispatches the program's own work) waits for the menu
// to be shown, runs what the test does while it is open, then chooses an item with the keyboard.
// Test thread only.
#pragma once

#include <windows.h>

#include <functional>

namespace tarnwick::win32::testing {

struct MenuUser {
  // Runs once, inside the loop, while the menu (its window given) is shown.
  std::function<void(HWND menu)> while_open;
  int choose = 0;  // the item to choose, from 1; 0 closes the menu with Escape
  bool saw_menu = false;
  UINT_PTR timer = 0;
  int ticks = 0;

  MenuUser() = default;
  MenuUser(const MenuUser&) = delete;
  MenuUser& operator=(const MenuUser&) = delete;
  ~MenuUser();
};

inline MenuUser* g_menu_user = nullptr;

inline MenuUser::~MenuUser() {
  if (timer != 0)
    KillTimer(nullptr, timer);
  if (g_menu_user == this)
    g_menu_user = nullptr;
}

inline void CALLBACK menu_user_tick(HWND, UINT, UINT_PTR id, DWORD) {
  if (g_menu_user == nullptr) {
    KillTimer(nullptr, id);
    return;
  }
  MenuUser& user = *g_menu_user;
  HWND menu = FindWindowW(L"#32768", nullptr);
  if (menu == nullptr || !IsWindowVisible(menu)) {
    if (++user.ticks > 200) {  // ten seconds without a menu: give up
      KillTimer(nullptr, user.timer);
      user.timer = 0;
    }
    return;
  }
  KillTimer(nullptr, user.timer);
  user.timer = 0;
  user.saw_menu = true;
  if (user.while_open)
    user.while_open(menu);
  // The menu's loop reads the keys posted to its window (harmless once it has closed).
  for (int i = 0; i < user.choose; ++i)
    PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
  PostMessageW(menu, WM_KEYDOWN, user.choose > 0 ? VK_RETURN : VK_ESCAPE, 0);
}

// Starts waiting for the next menu.
inline void expect_menu(MenuUser& user) {
  g_menu_user = &user;
  user.timer = SetTimer(nullptr, 0, 50, &menu_user_tick);
}

// Runs the thread's messages until `done` holds or `milliseconds` have passed.
inline bool pump_until(const std::function<bool()>& done, ULONGLONG milliseconds = 10000) {
  const ULONGLONG until = GetTickCount64() + milliseconds;
  while (!done() && GetTickCount64() < until) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return done();
}

}  // namespace tarnwick::win32::testing
