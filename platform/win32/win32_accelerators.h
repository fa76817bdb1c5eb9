// The keyboard shortcuts of a window's menu bar, bound: an accelerator table built from the
// menu's items (and their submenus'), numbered as NativeMenu numbers the same items, so that a
// shortcut sends the window the WM_COMMAND its menu item would. The event loop translates each
// keyboard message with the table of the message's top-level window before dispatching it.
#pragma once

#include <windows.h>

#include <vector>

#include "base/result.h"
#include "shell/platform.h"

namespace tarnwick::win32 {

// One window's table. Owns the HACCEL; bind() hangs it on a window for the event loop, unbind()
// takes it off again (before the window goes). Main thread only.
class AcceleratorTable {
 public:
  AcceleratorTable() = default;
  ~AcceleratorTable();
  AcceleratorTable(AcceleratorTable&& other) noexcept;
  AcceleratorTable& operator=(AcceleratorTable&& other) noexcept;
  AcceleratorTable(const AcceleratorTable&) = delete;
  AcceleratorTable& operator=(const AcceleratorTable&) = delete;

  // The table of a menu bar built by NativeMenu::build(items, true, first_command). Enabled
  // items with a shortcut Windows can bind get an entry (items in a disabled submenu do not);
  // the first item wins a shortcut given twice. A menu without such items gives an empty table
  // (no HACCEL).
  static Result<AcceleratorTable> build(const std::vector<shell::MenuItemAttributes>& items,
                                        UINT first_command = 1);

  HACCEL handle() const { return m_table; }
  // The number of bound shortcuts.
  std::size_t size() const { return m_size; }

  // Makes the event loop translate the keyboard messages of `window` (a top-level window) and
  // its child windows with this table, replacing any table bound there.
  void bind(HWND window) const;
  // Stops that; the window keeps no reference to any table.
  static void unbind(HWND window);

 private:
  HACCEL m_table = nullptr;
  std::size_t m_size = 0;
};

// Translates `message` with the table bound to its top-level window, if any: true when it was a
// shortcut (the window has had its WM_COMMAND, and the message must not be dispatched). Main
// thread, from the event loop.
bool translate_accelerator(MSG& message);

}  // namespace tarnwick::win32
