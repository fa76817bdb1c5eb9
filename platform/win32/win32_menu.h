// Native menus from the shell's menu descriptions: each chosen item is reported by its text id.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "shell/platform.h"

namespace tarnwick::win32 {

// One built menu (a menu bar or a popup) and the ids of its items. Owns the HMENU until release()
// (a window destroys the menu bar it holds when it goes). Main thread.
class NativeMenu {
 public:
  NativeMenu() = default;
  ~NativeMenu();
  NativeMenu(NativeMenu&& other) noexcept;
  NativeMenu& operator=(NativeMenu&& other) noexcept;
  NativeMenu(const NativeMenu&) = delete;
  NativeMenu& operator=(const NativeMenu&) = delete;

  // Builds a popup menu (bar = false) or a menu bar; labels in UTF-16, accelerators shown after
  // a tab. Command numbers start at `first_command`.
  static Result<NativeMenu> build(const std::vector<shell::MenuItemAttributes>& items, bool bar,
                                  UINT first_command = 1);

  HMENU handle() const { return m_menu; }
  // The item id of a command number, or empty.
  std::string item_id(UINT command) const;
  // The number of items that report a choice.
  std::size_t command_count() const { return m_ids.size(); }
  // Whether an item that reports a choice has this id.
  bool has_item(std::string_view id) const;
  // Gives up the HMENU, which someone else now destroys; the item ids stay readable.
  void release() { m_menu = nullptr; }

 private:
  Result<void> append(HMENU menu, const std::vector<shell::MenuItemAttributes>& items);

  HMENU m_menu = nullptr;
  UINT m_first_command = 1;
  std::vector<std::string> m_ids;  // by command number - first_command
};

}  // namespace tarnwick::win32
