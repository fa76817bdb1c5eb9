#include "platform/win32/win32_menu.h"

#include <algorithm>
#include <utility>

#include "platform/win32/support/error_text.h"
#include "platform/win32/support/wide_text.h"

namespace tarnwick::win32 {

NativeMenu::~NativeMenu() {
  if (m_menu != nullptr)
    DestroyMenu(m_menu);
}

NativeMenu::NativeMenu(NativeMenu&& other) noexcept
    : m_menu(std::exchange(other.m_menu, nullptr)),
      m_first_command(other.m_first_command),
      m_ids(std::move(other.m_ids)) {}

NativeMenu& NativeMenu::operator=(NativeMenu&& other) noexcept {
  if (this != &other) {
    if (m_menu != nullptr)
      DestroyMenu(m_menu);
    m_menu = std::exchange(other.m_menu, nullptr);
    m_first_command = other.m_first_command;
    m_ids = std::move(other.m_ids);
  }
  return *this;
}

Result<NativeMenu> NativeMenu::build(const std::vector<shell::MenuItemAttributes>& items, bool bar,
                                     UINT first_command) {
  NativeMenu menu;
  menu.m_first_command = first_command;
  menu.m_menu = bar ? CreateMenu() : CreatePopupMenu();
  if (menu.m_menu == nullptr)
    return fail("cannot create a menu: " + last_error_text());
  auto appended = menu.append(menu.m_menu, items);
  if (!appended)
    return appended.take_error();
  return menu;
}

Result<void> NativeMenu::append(HMENU menu, const std::vector<shell::MenuItemAttributes>& items) {
  using Kind = shell::MenuItemAttributes::Kind;
  for (const auto& item : items) {
    std::string label = item.label;
    if (item.accelerator)
      label += "\t" + *item.accelerator;
    const std::wstring wide = to_wide(label);
    UINT flags = MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED);
    BOOL appended = FALSE;
    switch (item.kind) {
      case Kind::kSeparator:
        appended = AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        break;
      case Kind::kSubmenu: {
        HMENU child = CreatePopupMenu();
        if (child == nullptr)
          return fail("cannot create a menu: " + last_error_text());
        auto filled = append(child, item.children);
        if (!filled) {
          DestroyMenu(child);
          return filled;
        }
        appended =
            AppendMenuW(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(child), wide.c_str());
        if (!appended)
          DestroyMenu(child);
        break;
      }
      case Kind::kCheck:
        flags |= item.checked ? MF_CHECKED : MF_UNCHECKED;
        [[fallthrough]];
      case Kind::kItem: {
        const UINT command = m_first_command + static_cast<UINT>(m_ids.size());
        m_ids.push_back(item.id);
        appended = AppendMenuW(menu, flags, command, wide.c_str());
        break;
      }
    }
    if (!appended)
      return fail("cannot add a menu item: " + last_error_text());
  }
  return success();
}

std::string NativeMenu::item_id(UINT command) const {
  if (command < m_first_command)
    return {};
  const std::size_t index = command - m_first_command;
  return index < m_ids.size() ? m_ids[index] : std::string();
}

bool NativeMenu::has_item(std::string_view id) const {
  return std::find(m_ids.begin(), m_ids.end(), id) != m_ids.end();
}

}  // namespace tarnwick::win32
