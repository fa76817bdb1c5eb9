// The accelerator table of a menu bar under Wine: each bound shortcut names the command the
// menu gives the same item, so a shortcut reports the item its label shows it beside; the table
// hangs on its window while the menu is there and goes with it.
#include "platform/win32/win32_accelerators.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/win32_menu.h"
#include "platform/win32/win32_window.h"
#include "unit/shell/quiet_window_delegate.h"

namespace tarnwick::win32 {
namespace {

using Item = shell::MenuItemAttributes;

Item item(const char* id, const char* accelerator, bool enabled = true) {
  Item made = Item::plain(id, id);
  if (accelerator != nullptr)
    made.accelerator = accelerator;
  made.enabled = enabled;
  return made;
}

Item submenu(std::vector<Item> children, bool enabled = true) {
  Item made = Item::plain("", "sub");
  made.kind = Item::Kind::kSubmenu;
  made.children = std::move(children);
  made.enabled = enabled;
  return made;
}

std::vector<ACCEL> entries(HACCEL table) {
  std::vector<ACCEL> copied(static_cast<std::size_t>(CopyAcceleratorTableW(table, nullptr, 0)));
  CopyAcceleratorTableW(table, copied.data(), static_cast<int>(copied.size()));
  return copied;
}

TEST(AcceleratorTable, BindsEachShortcutToItsItemsMenuCommand) {
  Item separator;
  separator.kind = Item::Kind::kSeparator;
  Item check = item("check", "Alt+F4");
  check.kind = Item::Kind::kCheck;
  const std::vector<Item> menu = {
      submenu({item("plain", nullptr), item("open", "Ctrl+O"), separator,
               submenu({item("deep", "Ctrl+Shift+D")}), item("off", "Ctrl+F", false)}),
      submenu({item("unreachable", "Ctrl+U")}, false),
      check,
      item("super", "Super+S"),
      item("again", "Ctrl+O"),  // the first item keeps a shortcut given twice
      item("reload", "F5"),
  };
  auto native = NativeMenu::build(menu, true);
  ASSERT_TRUE(native) << native.error();
  auto table = AcceleratorTable::build(menu);
  ASSERT_TRUE(table) << table.error();
  struct Expected {
    const char* id;
    WORD key;
    BYTE modifiers;
  };
  const Expected expected[] = {
      {"open", 'O', FCONTROL},
      {"deep", 'D', FCONTROL | FSHIFT},
      {"check", VK_F4, FALT},
      {"reload", VK_F5, 0},
  };
  const std::vector<ACCEL> bound = entries(table->handle());
  ASSERT_EQ(bound.size(), std::size(expected));
  EXPECT_EQ(table->size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].id);
    EXPECT_EQ(native->item_id(bound[i].cmd), expected[i].id);
    EXPECT_EQ(bound[i].key, expected[i].key);
    EXPECT_EQ(bound[i].fVirt, static_cast<BYTE>(FVIRTKEY | expected[i].modifiers));
  }
}

TEST(AcceleratorTable, AMenuWithoutShortcutsHasNoTable) {
  auto table = AcceleratorTable::build({item("a", nullptr), item("b", "Super+B")});
  ASSERT_TRUE(table);
  EXPECT_EQ(table->handle(), nullptr);
}

// A changed menu brings a new table and the old one is destroyed; no menu, no table. The loop
// finds the table through the window (and its children).
TEST(AcceleratorTable, TheWindowsTableFollowsItsMenu) {
  shell::testing::QuietWindowDelegate delegate;
  shell::WindowAttributes attributes;
  attributes.title = "Shortcuts";
  auto window = Win32Window::create(attributes, delegate);
  ASSERT_TRUE(window) << window.error();
  HWND handle = (*window)->handle();
  const auto bound = [&] {
    return reinterpret_cast<HACCEL>(GetPropW(handle, L"TarnwickAccelerators"));
  };
  EXPECT_EQ(bound(), nullptr);
  ASSERT_TRUE((*window)->set_menu(std::vector<Item>{item("open", "Ctrl+O")}));
  HACCEL first = bound();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(entries(first).size(), 1u);
  ASSERT_TRUE((*window)->set_menu(std::vector<Item>{item("save", "Ctrl+S"), item("q", "Ctrl+Q")}));
  HACCEL second = bound();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(entries(second).size(), 2u);
  EXPECT_FALSE(DestroyAcceleratorTable(first));  // gone already
  ASSERT_TRUE((*window)->set_menu(std::vector<Item>{item("plain", nullptr)}));
  EXPECT_EQ(bound(), nullptr);
  ASSERT_TRUE((*window)->set_menu(std::nullopt));
  EXPECT_EQ(bound(), nullptr);
}

}  // namespace
}  // namespace tarnwick::win32
